#include "ui/framework/web_bridge.h"

#include <chrono>
#include <memory>

#include "core/app_loop.h"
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
    started_.notify_all();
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
        bool aloneOnly = false;
        {
            std::unique_lock lock(mutex_);
            started_.wait(lock, [this] { return !aloneOnItsWay_ || stop_; });
            aloneOnly = touchingOnItsWay_;
        }
        if (stop_) break;
        auto message = aloneOnly ? server_.events().pop(std::chrono::milliseconds(200), leavesAssociationAlone)
                                 : server_.events().pop(std::chrono::milliseconds(200));
        if (!message) continue;
        const bool alone = leavesAssociationAlone(*message);
        {
            std::lock_guard lock(mutex_);
            (alone ? aloneOnItsWay_ : touchingOnItsWay_) = true;
        }
        auto shared = std::make_shared<web::InboundMessage>(std::move(*message));
        const auto kind = alone ? core::MessageKind::LeavesAssociationAlone : core::MessageKind::TouchesAssociation;
        core::appLoop().post([this, shared, alone] {
            {
                std::lock_guard lock(mutex_);
                (alone ? aloneOnItsWay_ : touchingOnItsWay_) = false;
            }
            started_.notify_all();
            // A wait for a message of the other kind ends: any may come now.
            if (!alone) server_.events().wake();
            session_.receive(*shared);
        }, kind);
    }
}

}  // namespace corvane::ui
