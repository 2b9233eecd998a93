// Every phrase the scene data and the code ask for is in each language's file, and the files hold
// the same keys: a phrase added to one language only, or a page naming a key no file has, fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "board/EnumCommon.h"
#include "board/LevelProfile.h"
#include "engine/Json.h"
#include "profile/AchievementType.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Collects the phrase keys in use from the scene JSON and the source text, then compares them with
// the language files. AskedKeys does the gathering: KeysOf separates plain keys from those with
// placeholders, PrefabKeys fills the latter from each use of a prefab, and further passes add keys
// that are built from names or held in other fields. The first test holds the result against each
// language and the languages against one another. The other two compare placeholders between
// translations and reject fixed words in pages. Both directories must exist on disk when the tests
// run.
const fs::path kData = ZF_DEFAULT_DATA_DIR;
// The sources are expected beside the data directory. The macro must not end in a slash, or
// parent_path would strip only that slash and give the data directory itself.
const fs::path kSource = fs::path(ZF_DEFAULT_DATA_DIR).parent_path() / "src";

// A file that can't be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

json ReadJson(const fs::path& p) {
    json j = engine::ParseJson(ReadAll(p));
    // EXPECT, because gtest's ASSERT macros can't be used in a function that returns a value.
    // After a failure the caller still gets the discarded json.
    EXPECT_FALSE(j.is_discarded()) << p;
    return j;
}

// Fills "{name}" of a prefab's texts with an instance's parameters.
std::string Substitute(std::string text, const json& params) {
    for (const auto& [k, v] : params.items()) {
        const std::string mark = "{" + k + "}";
        // A string goes in bare, since dump() would put quotes round it; a number such as 3
        // becomes "3".
        const std::string with = v.is_string() ? v.get<std::string>() : v.dump();
        // The search resumes behind the inserted text, so a value that contains its own mark can't
        // loop for ever.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + with.size()))
            text.replace(at, mark.size(), with);
    }
    return text;
}

// Walks the whole tree and adds to both sets without clearing them. A "key" member counts only
// when its value is a string; one that contains "{" goes to patterns, as it isn't yet a real key.
void KeysOf(const json& node, std::set<std::string>& out, std::set<std::string>& patterns) {
    if (node.is_array()) {
        for (const auto& e : node) KeysOf(e, out, patterns);
        return;
    }
    if (!node.is_object()) return;
    for (const auto& [k, v] : node.items()) {
        if (k == "key" && v.is_string()) {
            const std::string key = v.get<std::string>();
            (key.find('{') == std::string::npos ? out : patterns).insert(key);
        }
        KeysOf(v, out, patterns);
    }
}

// The prefab texts whose key is a parameter ("{key}"), filled from each use of the prefab.
void PrefabKeys(const json& node, const json& prefabs, std::set<std::string>& out) {
    if (node.is_array()) {
        for (const auto& e : node) PrefabKeys(e, prefabs, out);
        return;
    }
    if (!node.is_object()) return;
    // Only prefabs defined in the same document are looked up; other names are passed over.
    if (auto p = node.find("prefab");
        p != node.end() && p->is_string() && prefabs.contains(p->get<std::string>())) {
        std::set<std::string> inPrefab, patterns;
        KeysOf(prefabs[p->get<std::string>()], inPrefab, patterns);
        // A use without params leaves its patterns unfilled, and the check for "{" below then
        // drops them.
        const json params = node.value("params", json::object());
        for (const std::string& pattern : patterns) {
            const std::string key = Substitute(pattern, params);
            if (key.find('{') == std::string::npos) out.insert(key);
        }
    }
    // The walk goes on into the children. AskedKeys passes the whole document, so uses of a prefab
    // inside another prefab's definition are met too.
    for (const auto& [_, v] : node.items()) PrefabKeys(v, prefabs, out);
}

// Every key the game asks for, with where it was asked.
std::map<std::string, std::string> AskedKeys() {
    std::map<std::string, std::string> asked;
    // emplace keeps the first place that asked for a key; later ones change nothing, as the place
    // is used only in the failure message.
    auto add = [&](const std::string& key, const std::string& where) { asked.emplace(key, where); };
    for (const auto& entry : fs::directory_iterator(kData / "scene")) {
        if (entry.path().extension() != ".json") continue;
        const std::string file = entry.path().filename().string();
        const json doc = ReadJson(entry.path());
        std::set<std::string> keys, patterns;
        KeysOf(doc, keys, patterns);
        PrefabKeys(doc, doc.value("prefabs", json::object()), keys);
        // A "{day}" pattern gets its number outside the prefab's params, so it is filled with 1 to
        // 7 here and yields seven keys. Patterns with other marks add nothing at this point.
        for (const std::string& p : patterns)
            if (p.find("{day}") != std::string::npos)
                for (int d = 1; d <= 7; ++d) keys.insert(Substitute(p, {{"day", d}}));
        for (const auto& k : keys) add(k, file);
    }
    // The tutorials' step texts are keys; the level start window's formats and colour names too.
    std::function<void(const json&)> steps = [&](const json& j) {
        if (j.is_array())
            for (const auto& e : j) steps(e);
        if (!j.is_object()) return;
        // A string "text" counts as a key only if it starts with "tutorial_"; rfind with position
        // 0 is a prefix test.
        for (const auto& [k, v] : j.items()) {
            if (k == "text" && v.is_string() && v.get<std::string>().rfind("tutorial_", 0) == 0)
                add(v.get<std::string>(), "tutorials.json");
            steps(v);
        }
    };
    steps(ReadJson(kData / "scene/tutorials.json"));
    const json map = ReadJson(kData / "scene/map.json");
    // map is const, and operator[] on a const json can't add a missing member, so these names must
    // exist in map.json.
    const json& start = map["popups"]["LevelStart"];
    // A missing format is asked for as the empty key, so it shows up as a failure instead of being
    // passed over.
    for (const char* f : {"title", "best", "noBest", "moves", "time"}) add(start.value(f, ""), "map.json");
    for (const auto& [_, v] : start["goals"].items()) add(v.get<std::string>(), "map.json");
    for (const auto& c : start["colours"]) add(c.get<std::string>(), "map.json");
    add(map["map"]["play"].value("labelFormat", ""), "map.json");

    // The code's own keys: literal lookups and the phrase members of components.
    const std::regex literal(R"re((?:LocalizationAssistant::Get|Fill)\("([a-z][A-Za-z0-9_]*)"[,)])re");
    // Matches a std::string member whose name ends in Key or Text and has a default. The value
    // must be lower-case letters and underscores only, so a default with a digit or capital isn't
    // picked up.
    const std::regex member(R"re(std::string \w*(?:Key|Text) = "([a-z][a-z_]*[a-z])";)re");
    for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string text = ReadAll(entry.path());
        // The raw text is searched, so a matching call inside a source comment counts as well.
        for (const std::regex* re : {&literal, &member})
            for (std::sregex_iterator it(text.begin(), text.end(), *re), end; it != end; ++it)
                add((*it)[1], entry.path().filename().string());
    }
    // Keys the code builds from names.
    for (int bit = 0; bit <= 15; ++bit)
        add("targetmodename_" +
                std::string(Korvane::EnumCommon::GetName(static_cast<Korvane::FieldTarget>(1 << bit))),
            "targets");
    for (std::string_view a : Korvane::kAchievementTypeNames) {
        add("achievement_title_" + std::string(a), "achievements");
        add("achievement_content_" + std::string(a), "achievements");
    }
    const json store = ReadJson(kData / "scene/store.json");
    // The title is optional for these entries, whereas each item below must have an id.
    for (const auto& iap : store["iaps"])
        if (iap.contains("title")) add(iap["title"].get<std::string>(), "store.json");
    for (const auto& item : store["items"]) {
        add("item_" + item["id"].get<std::string>() + "_name", "store.json");
        add("item_" + item["id"].get<std::string>() + "_description", "store.json");
    }
    const json boosters = ReadJson(kData / "scene/boosters.json");
    for (const auto& b : boosters["bar"]["buttons"])
        add("booster_" + b["id"].get<std::string>(), "boosters.json");
    for (const auto& b : boosters["start"]["buttons"])
        add("pack_" + b["id"].get<std::string>(), "boosters.json");
    for (const char* n : {"noti_lifefull", "noti_daily", "noti_hourly"}) {
        add(n, "notifications");
        add(std::string(n) + "_title", "notifications");
    }
    const json languages = ReadJson(kData / "scene/localization.json");
    // Each language on offer needs its own name as a phrase, in all the language files.
    for (const auto& l : languages["languages"]) add("language_" + l.get<std::string>(), "localization.json");
    for (const char* w : {"levelN", "bonus", "free", "coins", "yourreward"}) add(w, "words");
    return asked;
}

TEST(PhraseKeys, EveryKeyAskedForIsInEachLanguageAndTheFilesAgree) {
    const std::map<std::string, std::string> asked = AskedKeys();
    // With nothing gathered, the lookups below would pass without testing anything.
    ASSERT_GT(asked.size(), 150u) << "the scan found too few keys to be reading the game";
    std::map<std::string, std::set<std::string>> files;
    for (const char* language : {"English", "Korean", "German"}) {
        const json doc = ReadJson(kData / "resources/Languages" / (std::string(language) + ".json"));
        ASSERT_TRUE(doc.is_object()) << language;
        for (const auto& [k, v] : doc.items()) {
            EXPECT_TRUE(v.is_string()) << language << ": " << k;
            // The type is tested first, because get<std::string>() throws on a non-string; the
            // line above has already reported that case.
            EXPECT_FALSE(v.is_string() && v.get<std::string>().empty())
                << language << ": " << k << " is empty";
            files[language].insert(k);
        }
    }
    for (const auto& [language, keys] : files) {
        for (const auto& [key, where] : asked)
            EXPECT_TRUE(keys.count(key))
                << language << " lacks \"" << key << "\" (asked for by " << where << ")";
        // Every ordered pair is compared, so a key found only in German is reported once for
        // English and once for Korean. Comparing a file with itself passes trivially.
        for (const auto& [other, otherKeys] : files)
            for (const std::string& k : keys)
                EXPECT_TRUE(otherKeys.count(k))
                    << other << " lacks \"" << k << "\" that " << language << " has";
    }
}

// A phrase's placeholders are the same in every language, or a filled text would show "{1}".
TEST(PhraseKeys, TranslationsKeepThePlaceholdersOfTheEnglishPhrase) {
    const json en = ReadJson(kData / "resources/Languages/English.json");
    const std::regex mark(R"(\{[A-Za-z0-9_]+\})");
    auto marks = [&](const std::string& s) {
        // A multiset ignores order but keeps counts: "{1} of {2}" may become "{2} {1}", but a
        // translation that drops one of two "{1}" fails.
        std::multiset<std::string> out;
        for (std::sregex_iterator it(s.begin(), s.end(), mark), end; it != end; ++it) out.insert(it->str());
        return out;
    };
    for (const char* language : {"Korean", "German"}) {
        const json doc = ReadJson(kData / "resources/Languages" / (std::string(language) + ".json"));
        for (const auto& [k, v] : en.items()) {
            // Missing or non-string entries are reported by the test above, so they are skipped
            // here.
            if (!doc.contains(k) || !doc[k].is_string()) continue;
            EXPECT_EQ(marks(doc[k].get<std::string>()), marks(v.get<std::string>())) << language << ": " << k;
        }
    }
}

}  // namespace

// Pages name their words by phrase key; a fixed text holds only numbers, signs, placeholders or a
// product's own name, so no page stays in English when the language changes.
TEST(PhraseKeys, PagesHoldNoFixedWords) {
    const std::set<std::string> names = {"Zentrafoil", "Sunny Puzzles"};
    // Two letters in a row make a word. "x{n}" loses its placeholder and passes as "x", while "OK"
    // fails. Placeholders are cut out with nothing in their place, so letters on either side of
    // one join up.
    const std::regex placeholder(R"(\{\w+\})"), word("[A-Za-z]{2}");
    for (const auto& entry : fs::directory_iterator(kData / "scene")) {
        if (entry.path().extension() != ".json") continue;
        std::function<void(const json&)> walk = [&](const json& j) {
            if (j.is_array())
                for (const auto& e : j) walk(e);
            if (!j.is_object()) return;
            // Only a string "text" inside an object "text" is a page's fixed text; a "text" that
            // is itself a string, like a tutorial step, isn't judged.
            if (auto t = j.find("text"); t != j.end() && t->is_object())
                if (auto s = t->find("text"); s != t->end() && s->is_string()) {
                    const std::string text = s->get<std::string>();
                    EXPECT_FALSE(!names.count(text) &&
                                 std::regex_search(std::regex_replace(text, placeholder, ""), word))
                        << entry.path().filename().string() << ": \"" << text
                        << "\" is a fixed text; give it a key";
                }
            for (const auto& [_, v] : j.items()) walk(v);
        };
        walk(ReadJson(entry.path()));
    }
}
