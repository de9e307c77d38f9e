/*
 * Loads the city, map and shop data of an assets folder and gathers the loaders' error lines in
 * that order. Run prints them for the program's own assets and returns 0 for none or 1 for any,
 * fit for an exit status.
 */
#include "content/meta/MenuDataCheck.h"

#include <ostream>

#include "content/meta/CityModels.h"
#include "economy/ShopData.h"
#include "map/CityData.h"
#include "map/MapData.h"
#include "platform/storage/Assets.h"

using namespace platform;

std::vector<std::string> MenuDataCheck::Faults(const std::filesystem::path& assetsRoot) {
    std::vector<std::string> out;
    const CityData city = CityData::Load(assetsRoot / CityData::File, CityModels::KnownKind);
    out.insert(out.end(), city.errors.begin(), city.errors.end());
    // Asked only when the loader had no complaint: a file that could not be read may also leave
    // the list empty, and this line would then point away from the real cause.
    if (city.errors.empty() && city.buildings.empty())
        out.push_back("meta/city.json: field 'buildings': no steps to buy");
    const MapData map = MapData::Load(assetsRoot / MapData::File);
    out.insert(out.end(), map.errors.begin(), map.errors.end());
    const ShopCatalogue shop = LoadShopCatalogue((assetsRoot / "meta/shop.json").string(), "meta/shop.json");
    out.insert(out.end(), shop.errors.begin(), shop.errors.end());
    return out;
}

int MenuDataCheck::Run(std::ostream& out) {
    const auto faults = Faults(Assets::Root());
    for (const auto& f : faults) out << f << "\n";
    if (faults.empty())
        out << "menu data checked (" << CityData::File << ", " << MapData::File
            << ", meta/shop.json): no faults\n";
    else
        out << faults.size() << (faults.size() == 1 ? " fault" : " faults") << " in the menu data\n";
    return faults.empty() ? 0 : 1;
}
