// The game killed at random points while it saves wins and pays for purchases, again and again on
// one data folder: after every kill the stored profile is the state after some prefix of what was
// done, never missing anything that was reported saved, never paid twice, and a spent receipt
// handed over again pays nothing. ZF_KILLS sets the number of kills (default 40; `make kill-test`
// runs 200), ZF_KILL_SEED the random seed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <set>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/World.h"
#include "profile/ProfileAssistant.h"
#include "profile/ProfileTestSupport.h"
#include "profile/StoreAssistant.h"
#include "profile/UserProfileUtils.h"
#include "services/ReceiptKey.h"
#include "services/ReceiptLedger.h"
#include "services/ReceiptValidator.h"
#include "support/TestJson.h"

using namespace Korvane;

namespace {

constexpr int kStartCoins = 1000;
constexpr const char* kStore = "GooglePlay";
constexpr const char* kPack = "smallpack";

// A store that answers at once with a receipt signed by the game's key.
class InstantStore : public PurchaseService, public PurchaseController {
  public:
    PurchaseListener* listener = nullptr;
    std::map<std::string, Product> products;
    std::string nextTransaction;

    void Initialize(PurchaseListener* l, std::vector<ProductDefinition> defs) override {
        listener = l;
        for (auto& d : defs) {
            Product p;
            p.storeSpecificId = d.StoreId(kStore);
            p.definition = std::move(d);
            p.availableToPurchase = true;
            products[p.definition.id] = p;
        }
        l->OnInitialized(this);
    }
    void Shutdown() override { listener = nullptr; }
    std::string StoreName() const override { return kStore; }
    const Product* WithID(const std::string& id) const override {
        const auto it = products.find(id);
        return it == products.end() ? nullptr : &it->second;
    }
    std::vector<const Product*> All() const override { return {}; }
    bool InitiatePurchase(const std::string& id) override {
        Product p = products.at(id);
        p.receipt = Receipt(p.storeSpecificId, nextTransaction);
        if (listener) listener->ProcessPurchase(p);
        return true;
    }
    void ConfirmPendingPurchase(const Product&) override {}
    static std::string Receipt(const std::string& sku, const std::string& transaction) {
        return ReceiptValidator::Sign(ReceiptKey::Load(), kStore, {kStore, sku, transaction, 1},
                                      engine::Application::identifier());
    }
};

std::string Transaction(long op) { return "T-" + std::to_string(op); }

// What the profile holds after the first n steps: step 3j wins level j+1, 3j+1 buys a spoon for 10
// coins, 3j+2 buys 100 coins with money (transaction T-(3j+2)).
struct Expected {
    int currentLevel = 1, coins = kStartCoins, spoons = 0;
    std::set<std::pair<std::string, std::string>> spent;
    std::map<int, int> scores;
};
Expected After(long n) {
    Expected e;
    for (long i = 0; i < n; ++i) {
        if (i % 3 == 0) {
            const int level = static_cast<int>(i / 3) + 1;
            e.scores[level] = 100 + level;
            e.currentLevel = level + 1;
        } else if (i % 3 == 1) {
            e.coins -= 10;
            e.spoons += 1;
        } else {
            e.coins += 100;
            e.spent.emplace(kStore, Transaction(i));
        }
    }
    return e;
}

bool Matches(const Expected& e, const UserProfile& p, const ReceiptLedger& ledger) {
    std::map<int, int> scores;
    for (const auto& [level, points] : p.score)
        if (level > 0) scores[level] = points;
    bool spentMatches = ledger.Count() == e.spent.size();
    for (const auto& [store, t] : e.spent) spentMatches = spentMatches && ledger.Seen(store, t);
    return p.current_level == e.currentLevel && p.Item("coins") == e.coins && p.Item("spoon") == e.spoons &&
           scores == e.scores && spentMatches;
}

// The child: plays the steps from `from` on until it is killed, writing each step's number to fd
// once its save went through. It first hands over the receipt of the last money step again and
// writes -2 when that paid nothing, -1 when it paid.
[[noreturn]] void Play(int fd, long from, int dieAtRow) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    engine::World world;
    auto* go = world.CreateGameObject("Profile");
    auto* profile = go->AddComponent<ProfileAssistant>();
    auto* store = go->AddComponent<StoreAssistant>();
    InstantStore service;
    store->LoadScene(Korvane::test::Json(R"({"iaps": [{"id": "smallpack", "sku": "zf.coins100"}]})"));
    store->SetService(&service);
    world.Step(1.f / 60);
    auto send = [fd](int32_t v) {
        if (::write(fd, &v, sizeof v) != sizeof v) ::_exit(3);
    };
    auto buy = [&](long op) {
        service.nextTransaction = Transaction(op);
        store->OnPurchaseIAP(kPack, {{"coins", 100}}, false);
        for (int i = 0; i < 10 && store->PurchaseRunning(); ++i) world.Step(1.f / 60);
    };
    if (!store->IsInitialized()) ::_exit(4);
    long lastMoney = from - 1;
    while (lastMoney >= 0 && lastMoney % 3 != 2) --lastMoney;
    if (lastMoney >= 0) {
        const int coins = profile->local_profile->Item("coins");
        buy(lastMoney);
        send(profile->local_profile->Item("coins") == coins ? -2 : -1);
    }
    // Counted over every save from the chosen row on, so the kill always comes.
    static int rowsLeft = 0;
    rowsLeft = dieAtRow;
    if (dieAtRow > 0)
        engine::PlayerPrefs::onRowWritten = [](size_t) {
            if (--rowsLeft <= 0) ::kill(::getpid(), SIGKILL);
            return true;
        };
    for (long op = from; op < from + 3000; ++op) {
        UserProfile& p = *profile->local_profile;
        if (op % 3 == 0) {
            const int level = static_cast<int>(op / 3) + 1;
            p.score[level] = 100 + level;
            p.current_level = level + 1;
            if (!UserProfileUtils::WriteProfileOnDevice(p)) ::_exit(5);
        } else if (op % 3 == 1) {
            store->Purchase(10, "spoonpack", {{"spoon", 1}});
        } else {
            buy(op);
        }
        if (engine::PlayerPrefs::SaveFailing()) ::_exit(6);
        send(static_cast<int32_t>(op));
    }
    ::_exit(0);
}

class ProfileKill : public Korvane::testing::PrefsFolder {};

}  // namespace

TEST_F(ProfileKill, NothingEarnedOrPaidIsLostOrPaidTwice) {
    const char* kills = std::getenv("ZF_KILLS");
    const int rounds = kills ? std::max(1, std::atoi(kills)) : 40;
    const char* seedText = std::getenv("ZF_KILL_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20261225u;
    std::mt19937 random(seed);
    SCOPED_TRACE("ZF_KILL_SEED=" + std::to_string(seed));
    {
        UserProfile start;
        start.inventory = {{"coins", kStartCoins}};
        ASSERT_TRUE(UserProfileUtils::WriteProfileOnDevice(start));
        engine::PlayerPrefs::Close();
    }

    long done = 0;  // steps the stored profile holds
    int killed = 0, inSave = 0, replaysRefused = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // Half the kills fall inside a save, at a random row of a random step; the others at a
        // random moment from outside.
        const bool withinSave = round % 2 == 1;
        const int dieAtRow = withinSave ? 1 + static_cast<int>(random() % 60) : 0;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            Play(fds[1], done, dieAtRow);
        }
        ::close(fds[1]);
        long confirmed = done - 1;
        bool replayPaid = false, replayChecked = false;
        const int budget = static_cast<int>(random() % 40);  // milliseconds of play before the kill
        auto read = [&](int timeoutMs) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return false;
            int32_t v = 0;
            if (::read(fds[0], &v, sizeof v) != sizeof v) return false;
            if (v == -1) replayPaid = true;
            if (v < 0)
                replayChecked = true;
            else
                confirmed = v;
            return true;
        };
        if (withinSave) {
            while (read(30000)) {
            }
        } else {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(budget);
            while (std::chrono::steady_clock::now() < until) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    until - std::chrono::steady_clock::now());
                if (!read(static_cast<int>(std::max<long>(0, left.count())))) break;
            }
            ::kill(pid, SIGKILL);
            while (read(30000)) {
            }
        }
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the game ended by itself: " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        ++killed;
        inSave += withinSave;
        EXPECT_FALSE(replayPaid) << "a spent receipt paid again";
        replaysRefused += replayChecked && !replayPaid;

        // What is stored is the state after every confirmed step, and at most the one under way.
        auto profile = UserProfileUtils::ReadProfileFromDevice();
        ReceiptLedger ledger;
        ASSERT_TRUE(ledger.Sound()) << ledger.Problem();
        long holds = -1;
        for (long n : {confirmed + 1, confirmed + 2})
            if (Matches(After(n), *profile, ledger)) holds = n;
        ASSERT_NE(holds, -1) << "after " << confirmed + 1 << " saved steps the profile holds level "
                             << profile->current_level << ", " << profile->Item("coins") << " coins, "
                             << profile->Item("spoon") << " spoons, " << ledger.Count() << " spent receipts";
        engine::PlayerPrefs::Close();
        done = holds;
    }
    EXPECT_EQ(killed, rounds);
    EXPECT_GT(done, rounds);  // the kills fell at many points, not all before the first save
    std::printf("kills survived: %d (%d inside a save), steps kept: %ld, spent receipts refused again: %d\n",
                killed, inSave, done, replaysRefused);
}
