#pragma once

namespace platform {

enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork };

// Whether the machine has a network it could reach the internet through: an
// interface that is up and running with an address, loopback excluded. It says
// nothing about a given server being there.
NetworkReachability InternetReachability();

}  // namespace platform
