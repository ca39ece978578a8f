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

void CWebBridge::run() {
    while (!stop_) {
        {
            std::unique_lock lock(mutex_);
            started_.wait(lock, [this] { return !inFlight_ || stop_; });
        }
        if (stop_) break;
        auto message = server_.events().pop(std::chrono::milliseconds(200));
        if (!message) continue;
        {
            std::lock_guard lock(mutex_);
            inFlight_ = true;
        }
        auto shared = std::make_shared<web::InboundMessage>(std::move(*message));
        // A browser that connects only needs the state resent, a picture only
        // ends a wait and sizes only update the layout: they may come in the
        // middle of a write. Events may change anything.
        const bool layoutOnly = shared->kind != web::InboundMessage::Kind::Event || shared->event.type == "measure";
        const auto kind = layoutOnly ? core::MessageKind::LeavesAssociationAlone : core::MessageKind::TouchesAssociation;
        core::appLoop().post([this, shared] {
            {
                std::lock_guard lock(mutex_);
                inFlight_ = false;
            }
            started_.notify_all();
            session_.receive(*shared);
        }, kind);
    }
}

}  // namespace corvane::ui
