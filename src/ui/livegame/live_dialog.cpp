#include "ui/livegame/live_dialog.h"

#include "core/paths.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui::livegame {
namespace {

constexpr int kStageWidth = 1024;
constexpr int kStageHeight = 768;

}  // namespace

void CLiveDialog::prepare() {
    doc_ = dom::Document::loadFile(core::programPath("\\html\\" + pageFile()),
                                   uiSession().newDocumentId("dialog"));
    closed_ = false;
    load();
}

void CLiveDialog::show() {
    auto& session = uiSession();
    prepare();
    const int listening = session.listen(*doc_, [this](dom::Event& e) {
        if (!closed_) onEvent(e);
    });
    session.openWindow(doc_, WindowPlace{(kStageWidth - width()) / 2, (kStageHeight - height()) / 2, width(),
                                         height(), {}, true});
    dimMainWindow(true, 2);
    session.runModal([this] { return closed_; });
    session.stopListening(listening);
    dimMainWindow(false, 1);
    session.closeWindow(*doc_);
    doc_.reset();
}

bool CLiveDialog::checked(const char* id) const {
    auto e = el(id);
    return e && e->checked();
}

void CLiveDialog::setChecked(const char* id, bool on) {
    if (auto e = el(id)) e->setChecked(on);
}

void CLiveDialog::setEnabled(const char* id, bool on) {
    if (auto e = el(id)) e->setDisabled(!on);
}

}  // namespace corvane::ui::livegame
