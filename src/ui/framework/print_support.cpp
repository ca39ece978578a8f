#include "ui/framework/print_support.h"

#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

// Two filters at least: a panel made translucent; one filter alone stays.
constexpr std::size_t kFiltersOfAPanel = 2;

bool insideAny(const dom::Node& el, const std::vector<dom::NodePtr>& outer) {
    for (const auto& o : outer) {
        if (o->contains(&el)) return true;
    }
    return false;
}

}  // namespace

std::string CPrintSupport::printRequest(const dom::Document& doc, bool bHideImages) {
    // A DIV whose filters go takes those of everything inside it along.
    std::vector<dom::NodePtr> unfiltered;
    for (const auto& div : doc.getElementsByTagName("DIV")) {
        std::size_t count = 0;
        try {
            count = div->filters().size();
        } catch (...) {
            // Filters that cannot be read count as none.
        }
        if (count >= kFiltersOfAPanel && !insideAny(*div, unfiltered)) unfiltered.push_back(div);
    }
    std::string op = std::string("{\"op\":\"print\",\"hideImages\":") + (bHideImages ? "true" : "false") +
                     ",\"nofilter\":[";
    for (std::size_t i = 0; i < unfiltered.size(); ++i) {
        if (i) op += ',';
        op += std::to_string(unfiltered[i]->nid());
    }
    return op + "]}";
}

void CPrintSupport::printDialog(const std::shared_ptr<dom::Document>& doc, bool bHideImages) {
    if (!doc) return;
    uiSession().command(*doc, printRequest(*doc, bHideImages));
}

}  // namespace corvane::ui
