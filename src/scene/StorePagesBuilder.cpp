/*
 * Turns page data and store offers into live store pages. BuildStorePages takes one section of the
 * page data at a time, finds the panel of the same name and passes both to that page's builder,
 * which first creates the nodes the data lists and then finds parts among them by path to attach
 * components and click handlers. The overlay is made from scratch instead of inside a panel. A
 * shared Context carries the prefabs and item pictures to the builders, and the results are
 * gathered in one StorePages that the caller uses to connect the services.
 */
#include "scene/StorePagesBuilder.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasScaler.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "profile/BoosterShopButton.h"
#include "profile/FrellStorePurchaser.h"
#include "profile/FrellStorePurchaserIAP.h"
#include "profile/Goods.h"
#include "profile/ItemCounter.h"
#include "profile/StoreBoosterTab.h"
#include "scene/HudBuilder.h"
#include "scene/PagesBuilder.h"
#include "scene/StoreGridLayout.h"
#include "services/AdBooster.h"
#include "services/ButtonSound.h"
#include "services/ExtraMoves.h"
#include "services/PaymentSheet.h"
#include "session/UIAssistant.h"

namespace Korvane::scene {

using nlohmann::json;

namespace {

// Anything but an array of exactly two numbers gives the fallback, so a damaged entry leaves the
// default the caller passed in.
engine::Vector2 Vec2(const json& j, const char* key, engine::Vector2 fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return fallback;
    return engine::Vector2((*it)[0].get<float>(), (*it)[1].get<float>());
}

// An empty path gives null instead of the root, so a key left out of the data reads as a part that
// is not there.
engine::GameObject* At(engine::GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    if (path.empty()) return nullptr;
    engine::Transform* t = root->transform->Find(path);
    return t ? t->gameObject : nullptr;
}

template <class T>
T* ComponentAt(engine::GameObject* root, const std::string& path) {
    engine::GameObject* go = At(root, path);
    return go ? go->GetComponent<T>() : nullptr;
}

// An empty path means the page has no such button and passes quietly; a path that leads nowhere is
// a mistake in the data and is logged.
engine::Button* ButtonAt(engine::GameObject* root, const std::string& path, const char* page,
                         const char* what) {
    if (path.empty()) return nullptr;
    engine::GameObject* go = At(root, path);
    if (!go) {
        engine::Log::Error("store pages: {} has no \"{}\" for its {}", page, path, what);
        return nullptr;
    }
    return MakeButton(go);
}

// A missing count reads as -1 and drops the entry, while a count of 0 is kept. Without a list the
// result is empty, which the booster store refuses and the coin store accepts.
std::vector<Goods> ReadGoods(const json& offer, const std::string& where) {
    std::vector<Goods> out;
    auto it = offer.find("goods");
    if (it == offer.end() || !it->is_array()) return out;
    for (const auto& g : *it) {
        const std::string id = engine::JsonText(g, "id");
        const int count = engine::JsonInt(g, "count", -1);
        if (id.empty() || count < 0) {
            engine::Log::Error("store pages: {} lists goods without an item or a count; skipped", where);
            continue;
        }
        out.push_back({id, count});
    }
    return out;
}

// Holds references only, so the prefabs and icons must outlive it; BuildStorePages keeps both in
// named locals for that reason.
struct Context {
    const json& prefabs;
    const json& icons;  // [{"id", "sprite"}]

    engine::GameObject* Node(const json& node, engine::GameObject* parent) const {
        return BuildHudNode(node, parent, prefabs);
    }

    // The first entry with the id wins. An unknown item gives an empty string, which Icon reports.
    std::string Sprite(const std::string& item) const {
        if (icons.is_array())
            for (const auto& i : icons)
                if (engine::JsonText(i, "id") == item) return engine::JsonText(i, "sprite");
        return {};
    }

    // The node is requested even when the picture is missing. The item id goes to the GoodsIcon
    // prefab as a parameter, and BuildBoosterStore afterwards looks for a child named by that id,
    // so the prefab has to use it as its node's name.
    void Icon(engine::GameObject* goods, const std::string& item) const {
        const std::string sprite = Sprite(item);
        if (sprite.empty()) engine::Log::Error("store pages: no picture for the item \"{}\"", item);
        Node(json{{"prefab", "GoodsIcon"}, {"params", {{"id", item}, {"sprite", sprite}}}}, goods);
    }

    // Null is what callers pass when the data has no such key, so it is skipped without a message;
    // any other value that is not a list is logged.
    void Nodes(const json& list, engine::GameObject* parent, const char* where) const {
        if (!list.is_array()) {
            if (!list.is_null()) engine::Log::Error("store pages: the nodes of {} are not a list", where);
            return;
        }
        for (const auto& n : list) Node(n, parent);
    }
};

// The coin balance with its "+" that opens the coin store.
void CoinBalance(engine::GameObject* root, const json& spec, const char* page) {
    // Paths that are not strings are passed over here, since converting them would throw.
    if (auto it = spec.find("hide"); it != spec.end() && it->is_array())
        for (const auto& path : *it)
            if (engine::GameObject* go = path.is_string() ? At(root, path.get<std::string>()) : nullptr)
                go->SetActive(false);
    if (auto* label = ComponentAt<engine::Text>(root, engine::JsonText(spec, "coins"))) {
        auto* counter = label->gameObject->AddComponent<ItemCounter>();
        counter->itemID = "coins";
        counter->label = label;
    } else if (!engine::JsonText(spec, "coins").empty()) {
        engine::Log::Error("store pages: {} has no coin counter at \"{}\"", page,
                           engine::JsonText(spec, "coins"));
    }
    if (engine::Button* add = ButtonAt(root, engine::JsonText(spec, "addCoins"), page, "coin store button"))
        add->onClick.AddListener([] {
            // On the coin store itself the button does nothing, so that page is never stacked on
            // top of itself from here.
            if (UIAssistant::main && UIAssistant::main->CurrentPage != "StoreCoin")
                UIAssistant::main->StackPage("StoreCoin", true);
        });
}

void CloseButton(engine::GameObject* root, const json& spec, const char* page) {
    if (engine::Button* close = ButtonAt(root, engine::JsonText(spec, "close"), page, "close button"))
        close->onClick.AddListener([] {
            if (UIAssistant::main) UIAssistant::main->ShowPreviousPage();
        });
}

// The nodes come first because the balance, the buttons and the list are looked up by path and may
// be among them. Returns the number of rows made, 0 when there is no list.
int BuildCoinStore(const Context& c, engine::GameObject* panel, const json& spec, const json& store) {
    c.Nodes(spec.value("nodes", json()), panel, "StoreCoin");
    CoinBalance(panel, spec, "StoreCoin");
    CloseButton(panel, spec, "StoreCoin");
    if (engine::GameObject* to = At(panel, engine::JsonText(spec, "toBoosters"))) {
        // Opens the booster store on every booster.
        auto* shop = to->AddComponent<BoosterShopButton>();
        shop->button = MakeButton(to);
    }
    engine::GameObject* list = At(panel, engine::JsonText(spec, "list"));
    if (!list) {
        engine::Log::Error("store pages: StoreCoin has no list for its products");
        return 0;
    }
    const float step = static_cast<float>(engine::JsonInt(spec, "rowStep", 178));
    const json offers = store.value("coinStore", json::array());
    int n = 0;
    for (const auto& offer : offers) {
        const std::string product = engine::JsonText(offer, "product");
        if (product.empty()) {
            engine::Log::Error("store pages: a coin store offer without a product; skipped");
            continue;
        }
        // The row's place comes from n, which rises only once a row exists, so a skipped offer
        // leaves no gap: with a step of 178 the third row sits at y -356.
        engine::GameObject* row = c.Node(
            json{{"prefab", engine::JsonText(spec, "row")}, {"name", product}, {"pos", {0, -step * n}}},
            list);
        if (!row) continue;
        engine::GameObject* goods = At(row, "Goods");
        // Each row gets an icon for every item in goodsIcons, not just those its offer contains;
        // the purchaser receives their parent along with the offer's goods.
        if (goods)
            for (const auto& icon : c.icons) c.Icon(goods, engine::JsonText(icon, "id"));
        auto* p = row->AddComponent<FrellStorePurchaserIAP>();
        p->price = ComponentAt<engine::Text>(row, "Buy/Price");
        p->purchaseButton = MakeButton(At(row, "Buy"));
        p->parentGoods = goods;
        p->txtbonusCoins = ComponentAt<engine::Text>(row, "Bonus");
        p->goods = ReadGoods(offer, product);
        p->bonusCoins = engine::JsonInt(offer, "bonusCoins", 0);
        ++n;
    }
    return n;
}

// Same order as the coin store: nodes, then balance and close button, then the tabs and the cards.
// The tabs are optional and built before the grid is checked, so they stay even if a missing grid
// ends the work with 0.
int BuildBoosterStore(const Context& c, engine::GameObject* panel, const json& spec, const json& store) {
    c.Nodes(spec.value("nodes", json()), panel, "StoreBooster");
    CoinBalance(panel, spec, "StoreBooster");
    CloseButton(panel, spec, "StoreBooster");

    if (engine::GameObject* tabs = At(panel, engine::JsonText(spec, "tabs"))) {
        for (const auto& t : store.value("boosterTabs", json::array())) {
            // An entry without an item id is the tab for all boosters: its object is named "All",
            // while the component keeps the empty id.
            const std::string id = engine::JsonText(t, "boosterItemId");
            engine::GameObject* tab = c.Node(json{{"prefab", engine::JsonText(spec, "tab")},
                                                  {"name", id.empty() ? "All" : id},
                                                  {"params", {{"icon", engine::JsonText(t, "icon")}}}},
                                             tabs);
            if (!tab) continue;
            auto* b = tab->AddComponent<BoosterShopButton>();
            b->boosterItemId = id;
            b->limit_level = engine::JsonInt(t, "limit_level", 0);
            b->active = At(tab, "active");
            b->inactive = At(tab, "inactive");
            b->txtLimitLevel = ComponentAt<engine::Text>(tab, "inactive/Level");
            b->button = MakeButton(tab);
        }
    }

    engine::GameObject* grid = At(panel, engine::JsonText(spec, "grid"));
    if (!grid) {
        engine::Log::Error("store pages: StoreBooster has no grid for its bundles");
        return 0;
    }
    grid->AddComponent<StoreBoosterTab>();
    // The cards get no position of their own below; this layout places them. Cell and spacing fall
    // back to the layout's own defaults, passed in as they stand.
    auto* layout = grid->AddComponent<StoreGridLayout>();
    layout->columns = engine::JsonInt(spec, "columns", 4);
    layout->cell = Vec2(spec, "cell", layout->cell);
    layout->spacing = Vec2(spec, "spacing", layout->spacing);
    int n = 0;
    for (const auto& offer : store.value("boosterStore", json::array())) {
        const std::string goodId = engine::JsonText(offer, "goodId");
        // -1 marks a missing price, so a price of 0 still passes the check below.
        const int price = engine::JsonInt(offer, "seedsCount", -1);
        const std::vector<Goods> goods = ReadGoods(offer, "booster bundle " + goodId);
        if (goodId.empty() || price < 0 || goods.empty()) {
            engine::Log::Error("store pages: a booster bundle without an item, a price or goods; skipped");
            continue;
        }
        // The running number keeps names apart when several bundles sell the same item: the first
        // two cards made, both for item "a", become "a_0" and "a_1".
        engine::GameObject* card = c.Node(
            json{{"prefab", engine::JsonText(spec, "card")}, {"name", goodId + "_" + std::to_string(n)}},
            grid);
        if (!card) continue;
        // The card shows the list GoodsByItem returns, while the purchaser further down gets the
        // goods as they were read.
        if (engine::GameObject* row = At(card, "Goods"))
            for (const Goods& g : GoodsByItem(goods)) {
                c.Icon(row, g.id);
                // The label lies inside the icon made just above, so the icon has to come first.
                // Coins show the bare number, other items a multiplier: 500 coins read "500", 3 of
                // a booster "x3".
                if (auto* txt = ComponentAt<engine::Text>(row, g.id + "/txt"))
                    txt->text = g.id == "coins" ? std::to_string(g.count) : "x" + std::to_string(g.count);
            }
        auto* p = card->AddComponent<FrellStorePurchaser>();
        p->price = ComponentAt<engine::Text>(card, "Buy/Price");
        p->bntPurchase = MakeButton(At(card, "Buy"));
        p->seedsCount = price;
        p->goodId = goodId;
        p->goods = goods;
        // Counts only cards that were really built, which is what the caller gets as the number of
        // bundles.
        ++n;
    }
    return n;
}

// Nodes from "nodes" go into the window named by "parent", or straight into the panel when there
// is none; those from "panelNodes" go into the panel either way.
ExtraMoves* BuildOutOfMoves(const Context& c, engine::GameObject* panel, const json& spec) {
    engine::GameObject* parent = At(panel, engine::JsonText(spec, "parent"));
    if (!parent) parent = panel;
    c.Nodes(spec.value("nodes", json()), parent, "NoMoreMoves");
    c.Nodes(spec.value("panelNodes", json()), panel, "NoMoreMoves");
    CoinBalance(panel, spec, "NoMoreMoves");
    // Paths name the window when it is there, else the offer sits on the panel itself.
    auto find = [&](const std::string& path) {
        engine::GameObject* go = At(panel, path);
        // The second try drops the first path step: "Window/Offer" is sought as "Offer" under the
        // parent. Without a slash, find returns npos, and adding 1 wraps to 0, so the whole path
        // is used.
        if (!go && !path.empty()) go = At(parent, path.substr(path.find('/') + 1));
        return go;
    };
    auto* extra = panel->AddComponent<ExtraMoves>();
    extra->videoOffer = find(engine::JsonText(spec, "videoOffer"));
    extra->videoButton = MakeButton(extra->videoOffer.get());
    extra->coinOffer = find(engine::JsonText(spec, "coinOffer"));
    // The coin offer's value is both its price and, in hundreds, its moves.
    extra->coinSeeds = engine::JsonInt(spec, "coinSeeds", extra->coinSeeds);
    // A zero or negative price is replaced by 900, so the offer keeps a positive price whatever
    // the data says. The message is written first, to show the rejected value.
    if (extra->coinSeeds <= 0) {
        engine::Log::Error("store pages: NoMoreMoves sells moves for {} coins; 900 used", extra->coinSeeds);
        extra->coinSeeds = 900;
    }
    extra->coinButton = MakeButton(extra->coinOffer.get());
    if (engine::GameObject* price = find(engine::JsonText(spec, "coinPrice")))
        extra->coinPrice = price->GetComponent<engine::Text>();
    if (!extra->videoOffer) engine::Log::Error("store pages: NoMoreMoves has no video offer");
    return extra;
}

// Returns null without a message when the data names no holder or the path finds none; the page's
// nodes have been added by then and stay.
AdBooster* BuildAdBooster(const Context& c, engine::GameObject* panel, const json& spec) {
    c.Nodes(spec.value("nodes", json()), panel, "Field");
    engine::GameObject* holder = At(panel, engine::JsonText(spec, "adBooster"));
    if (!holder) return nullptr;
    auto* ad = holder->AddComponent<AdBooster>();
    ad->content = At(panel, engine::JsonText(spec, "content"));
    // Takes the children the list has at this moment, in their order, so the nodes above must
    // already be in place.
    if (engine::GameObject* list = At(panel, engine::JsonText(spec, "boosters")))
        for (engine::Transform* t : list->transform->children()) ad->boosters.emplace_back(t->gameObject);
    ad->button = MakeButton(ad->content.get());
    return ad;
}

// Returns the canvas object and writes the sheet and the advert views into out. Each page is
// optional: a key missing from the data leaves its fields null.
engine::GameObject* BuildOverlay(const Context& c, const json& spec, engine::Transform* parent,
                                 StorePages& out) {
    engine::GameObject* root = engine::GameObject::Create("StoreOverlay", parent);
    // Off while it is put together, so its parts wake with their fields set.
    root->SetActive(false);
    engine::RectTransform::Ensure(root);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = engine::JsonInt(spec, "sortingOrder", 1000);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = Vec2(spec, "reference", scaler->referenceResolution);
    scaler->screenMatchMode = engine::ScreenMatchMode::Expand;

    if (auto it = spec.find("paymentSheet"); it != spec.end()) {
        engine::GameObject* view = c.Node(*it, root);
        // The component sits on the overlay root, not on the view, so switching the view off does
        // not switch off the sheet itself.
        auto* sheet = root->AddComponent<PaymentSheet>();
        sheet->view = view;
        sheet->title = ComponentAt<engine::Text>(view, "Sheet/Title");
        sheet->price = ComponentAt<engine::Text>(view, "Sheet/Price");
        sheet->store = ComponentAt<engine::Text>(view, "Sheet/Store");
        sheet->confirm = MakeButton(At(view, "Sheet/Buy"));
        sheet->cancel = MakeButton(At(view, "Sheet/Cancel"));
        out.sheet = sheet;
    }
    StandInAdProvider::Views& v = out.adViews;
    if (auto it = spec.find("interstitial"); it != spec.end()) {
        engine::GameObject* page = c.Node(*it, root);
        v.interstitial = page;
        v.interstitialCountdown = ComponentAt<engine::Text>(page, "Countdown");
        v.interstitialClose = MakeButton(At(page, "Close"));
    }
    if (auto it = spec.find("video"); it != spec.end()) {
        engine::GameObject* page = c.Node(*it, root);
        v.video = page;
        v.videoCountdown = ComponentAt<engine::Text>(page, "Countdown");
        v.videoClose = MakeButton(At(page, "Close"));
        if (auto* fill = ComponentAt<engine::Image>(page, "Bar/Fill")) {
            // The bar grows by its fill amount, so the image has to be of the filled type; it
            // starts empty.
            fill->type = engine::ImageType::Filled;
            fill->fillMethod = engine::FillMethod::Horizontal;
            fill->fillOrigin = 0;
            fill->SetFillAmount(0.f);
            v.videoProgress = fill;
        }
    }
    if (auto it = spec.find("banner"); it != spec.end()) v.banner = c.Node(*it, root);
    // The advert pages go off before the root comes on, so none of them flashes up at the start.
    // Pages the data left out are null and skipped.
    for (engine::GameObject* go : {v.interstitial.get(), v.video.get(), v.banner.get()})
        if (go) go->SetActive(false);
    root->SetActive(true);
    return root;
}

// A null root counts as a missing panel: it is logged and gives null, and the caller leaves that
// page out.
engine::GameObject* Panel(engine::GameObject* uiRoot, const char* name) {
    engine::Transform* t = uiRoot ? uiRoot->transform->Find(name) : nullptr;
    if (!t) engine::Log::Error("store pages: there is no panel \"{}\"", name);
    return t ? t->gameObject : nullptr;
}

// Both an unreadable file and damaged JSON come back as null JSON. For the page data this stops
// the build; for the store data the pages are still built, only without offers.
json ReadFile(const std::string& path, const char* what) {
    std::ifstream in(path);
    json doc;
    if (in) doc = engine::ParseJson(in);
    if (!in || doc.is_discarded()) {
        engine::Log::Error("store pages: cannot read the {} {}", what, path);
        return json();
    }
    return doc;
}

}  // namespace

StorePages BuildStorePages(const json& pages, const json& store, engine::GameObject* uiRoot,
                           engine::Transform* overlayParent) {
    StorePages out;
    if (!pages.is_object()) {
        engine::Log::Error("store pages: the page data is not an object; the store has no pages");
        return out;
    }
    // Static, because offers is a reference and must refer to something that lives as long as it
    // is used.
    static const json empty = json::object();
    const json& offers = store.is_object() ? store : empty;
    // Copied into a named local, so an absent or wrongly typed entry becomes an empty object and
    // Context has something lasting to refer to.
    const json prefabs =
        pages.contains("prefabs") && pages["prefabs"].is_object() ? pages["prefabs"] : json::object();
    const json icons =
        pages.contains("goodsIcons") && pages["goodsIcons"].is_array() ? pages["goodsIcons"] : json::array();
    const Context c{prefabs, icons};

    // Gives a pointer into pages, or null when the section is absent or not an object. The panel
    // is looked up only after that, so a page the data does not mention causes no message.
    auto section = [&pages](const char* name) -> const json* {
        auto it = pages.find(name);
        return it != pages.end() && it->is_object() ? &*it : nullptr;
    };
    if (const json* s = section("StoreCoin"))
        if (engine::GameObject* p = Panel(uiRoot, "StoreCoin"))
            out.coinPacks = BuildCoinStore(c, p, *s, offers);
    if (const json* s = section("StoreBooster"))
        if (engine::GameObject* p = Panel(uiRoot, "StoreBooster"))
            out.boosterBundles = BuildBoosterStore(c, p, *s, offers);
    if (const json* s = section("NoMoreMoves"))
        if (engine::GameObject* p = Panel(uiRoot, "NoMoreMoves")) out.extraMoves = BuildOutOfMoves(c, p, *s);
    if (const json* s = section("Field"))
        if (engine::GameObject* p = Panel(uiRoot, "Field")) out.adBooster = BuildAdBooster(c, p, *s);
    // Needs no uiRoot, so the overlay is built even when the panels are missing.
    if (const json* s = section("overlay")) out.overlay = BuildOverlay(c, *s, overlayParent, out);
    return out;
}

StorePages BuildStorePagesFromFiles(const std::string& pagesPath, const std::string& storePath,
                                    engine::GameObject* uiRoot, engine::Transform* overlayParent) {
    return BuildStorePages(ReadFile(pagesPath, "store pages"), ReadFile(storePath, "store data"), uiRoot,
                           overlayParent);
}

}  // namespace Korvane::scene
