#include "ui/framework/web_bridge.h"

#include <chrono>
#include <memory>

#include "core/app_loop.h"
#include "platform/base/invariants.h"
#include "platform/web/server.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {

CWebBridge::CWebBridge(web::Server& server, CUiSession& session) : server_(server), session_(session) {}

CWebBridge::~CWebBridge() { stop(); }

void CWebBridge::start() {
    session_.setSender([this](std::string message) { server_.post(std::move(message)); });
    session_.setClientProbe([this] { return server_.hasClient(); });
    thread_ = std::thread([this] { run(); });
}

void CWebBridge::stop() {
    stop_ = true;
    server_.events().wake();
    if (thread_.joinable()) thread_.join();
    session_.setSender(nullptr);
    session_.setClientProbe(nullptr);
}

bool CWebBridge::leavesAssociationAlone(const web::InboundMessage& m) {
    // A browser that connects only needs the state resent, a picture only
    // ends a wait and sizes only update the layout. Events may change anything.
    return m.kind != web::InboundMessage::Kind::Event || m.event.type == "measure";
}

void CWebBridge::run() {
    while (!stop_) {
        // Messages that leave the association alone are never held back:
        // each pass of the loop runs all that came, so a run's flood of size
        // reports cannot keep a click waiting behind it. Of the others one
        // at a time is on its way, the rest keep their order in the queue.
        bool aloneOnly = false;
        {
            std::lock_guard lock(mutex_);
            aloneOnly = touchingOnItsWay_;
        }
        if (stop_) break;
        auto message = aloneOnly ? server_.events().pop(std::chrono::milliseconds(200), leavesAssociationAlone)
                                 : server_.events().pop(std::chrono::milliseconds(200));
        if (!message) continue;
        if (!leavesAssociationAlone(*message)) {
            std::lock_guard lock(mutex_);
            touchingOnItsWay_ = true;
        }
        forward(std::move(*message));
    }
}

void CWebBridge::forward(web::InboundMessage message) {
    const bool alone = leavesAssociationAlone(message);
    auto shared = std::make_shared<web::InboundMessage>(std::move(message));
    const auto kind = alone ? core::MessageKind::LeavesAssociationAlone : core::MessageKind::TouchesAssociation;
    core::appLoop().post([this, shared, alone] {
        if (!alone) {
            bool handedOn = false;
            {
                // Only this thread takes events while one is on its way.
                std::lock_guard lock(mutex_);
                CORVANE_ASSERT(touchingOnItsWay_, "a browser event reached the pages while none was on its way");
                if (auto next = server_.events().tryPop([](const web::InboundMessage& m) {
                        return !leavesAssociationAlone(m);
                    })) {
                    forward(std::move(*next));
                    handedOn = true;
                } else {
                    touchingOnItsWay_ = false;
                }
            }
            // The wait for messages that leave it alone ends: any may come now.
            if (!handedOn) server_.events().wake();
        }
        session_.receive(*shared);
    }, kind);
}

}  // namespace corvane::ui
