#pragma once
// An amount of one inventory item, as a store bundle or a reward lists it.
#include <string>
#include <vector>

namespace Korvane {

struct Goods {
    std::string id;
    int count = 0;

    bool operator==(const Goods&) const = default;
};

// The bundle as item id -> count, in the order the ids first appear; a repeated id keeps the
// last count.
std::vector<Goods> GoodsByItem(const std::vector<Goods>& goods);
// The count of an item in such a list, or nothing.
const Goods* FindGoods(const std::vector<Goods>& goods, const std::string& id);

}  // namespace Korvane
