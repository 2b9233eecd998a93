/*
 * Reduces bundle lists to one entry per item id and looks an entry up by scanning in order.
 */
#include "profile/Goods.h"

namespace Korvane {

std::vector<Goods> GoodsByItem(const std::vector<Goods>& goods) {
    std::vector<Goods> out;
    for (const Goods& g : goods) {
        bool found = false;
        for (Goods& o : out)
            if (o.id == g.id) {
                o.count = g.count;
                found = true;
            }
        if (!found) out.push_back(g);
    }
    return out;
}

// The result points into the caller's list, so it is valid only while that list is unchanged.
const Goods* FindGoods(const std::vector<Goods>& goods, const std::string& id) {
    for (const Goods& g : goods)
        if (g.id == id) return &g;
    return nullptr;
}

}  // namespace Korvane
