/*
 * Starts spring training, alone or as part of a season run, by passing each call on to the season
 * code with callbacks for the busy box, and tells the user when that code refuses.
 */
#include "ui/home/spring_training.h"

#include "ui/framework/busy_message.h"
#include "ui/framework/message_service.h"

namespace corvane::ui {
namespace {

season::SpringShow shown(const ProgressText& progress) {
    return {progress, [] { ui::showBusyMessage(true, "Loading, Please Wait...", false, false); },
            [] { ui::hideBusyMessage(true); }};
}

// The result is passed back unchanged, so callers still learn of the refusal after the message.
bool toldIfRefused(bool ran) {
    if (!ran) ui::common().inform(kNoMajorLeaguePlayers, false);
    return ran;
}

}  // namespace

bool runSpringTraining(const ProgressText& progress) {
    return toldIfRefused(season::runSpringTraining(shown(progress)));
}

bool startSpring(core::IProgessInfo* seasonProgress, const ProgressText& progress) {
    return toldIfRefused(season::startSpring(seasonProgress, shown(progress)));
}

bool springIntoSeason(core::IProgessInfo* seasonProgress, const ProgressText& progress,
                      const std::shared_ptr<core::IStateChangeNotify>& listener) {
    return toldIfRefused(season::springIntoSeason(seasonProgress, shown(progress), listener));
}

}  // namespace corvane::ui
