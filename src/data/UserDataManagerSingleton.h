#pragma once
#include "platform/core/Component.h"

class UserDataManager;

// Makes the shared UserDataManager reachable from scene objects that the
// dependency container does not build.
class UserDataManagerSingleton : public platform::Component {
public:
    UserDataManager* userDataManager = nullptr;  // supplied by the container

    // The one in the scene, or null.
    static UserDataManagerSingleton* Instance();
};
