/*
 * Connects the news generator to the rest of the program by filling hook tables that other modules
 * call. installNewsHooks registers the stories first, then sets a factory that builds the
 * generator and puts it in the session. The issue hooks look the generator up on each call through
 * newsGenerator, so they can be installed before one exists.
 */
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/startup.h"
#include "core/table_keepers.h"
#include "news/kvsn_generator.h"
#include "news/news_bites.h"
#include "news/stories17.h"
#include "records/view_targets.h"

namespace corvane::news {

namespace {

void registerOwnStories() {
    using G = CKVSNGenerator;
    // An absent argument, empty or null, counts as false before toBool is tried.
    auto flag = [](const corvane::Variant& v) { return !v.isEmpty() && !v.isNull() && v.toBool(); };
    G::registerStory("doWhosHotColdBatting", [flag](G& g, const corvane::Variant& a) { g.doWhosHotColdBatting(flag(a)); });
    G::registerStory("doWhosHotColdPitching", [flag](G& g, const corvane::Variant& a) { g.doWhosHotColdPitching(flag(a)); });
    G::registerStory("doMinorLeaguePhenomsPitcher", [](G& g, const corvane::Variant&) { g.doMinorLeaguePhenomsPitcher(); });
    G::registerStory("doMinorLeaguePhenomsHitter", [](G& g, const corvane::Variant&) { g.doMinorLeaguePhenomsHitter(); });
}

}  // namespace

// Null when the lookup yields nothing or a keeper of another type, so test the result.
std::shared_ptr<CKVSNGenerator> newsGenerator() {
    return std::dynamic_pointer_cast<CKVSNGenerator>(core::tableKeeper(corvane::Variant(CKVSNGenerator::kUniqueID)));
}

void installNewsHooks() {
    registerOwnStories();
    registerStories17();
    installNewsBiteHooks();
    corvane::core::startupHooks().kvsnGenerator = []() -> std::shared_ptr<corvane::core::IKeepsTablesOpen> {
        auto generator = std::make_shared<CKVSNGenerator>();
        core::session().newsGenerator = generator;
        return generator;
    };
    // The season's first issue on entering the regular season.
    core::lifecycleHooks().publishIssue = [](corvane::core::Date date) {
        // Unattended play publishes nothing through this hook.
        if (core::simulation().unattendedAutoPlay) return;
        if (auto generator = newsGenerator()) generator->publishIssue(date);
    };
    // Without a generator the answer is a default-constructed Date.
    records::viewTargets().latestIssueDate = []() -> corvane::core::Date {
        auto generator = newsGenerator();
        return generator ? generator->latestIssueDate() : corvane::core::Date{};
    };
}

}  // namespace corvane::news
