#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// The checker's look at the menu's data (assets/meta/city.json and map.json), read by the
// same readers the Meta scene uses: one line per fault naming the file and the field.
class MenuDataCheck {
public:
    static std::vector<std::string> Faults(const std::filesystem::path& assetsRoot);
    // Prints the faults and a summary; 0 when both files are good.
    static int Run(std::ostream& out);
};
