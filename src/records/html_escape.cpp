/*
 * Escapes text for HTML and, for headlines, turns the bare bold and italic tags back into markup.
 */
#include "records/html_escape.h"

namespace corvane::records {

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string headlineHtml(std::string_view header) {
    // Everything is escaped first and only eight exact spellings are restored: "<B>" returns, "<B
    // x>" stays text.
    std::string html = escapeHtml(header);
    for (const char* tag : {"B", "I", "/B", "/I", "b", "i", "/b", "/i"}) {
        const std::string escaped = std::string("&lt;") + tag + "&gt;";
        const std::string kept = std::string("<") + tag + ">";
        // Searching on behind the restored tag handles each match once.
        for (auto at = html.find(escaped); at != std::string::npos; at = html.find(escaped, at + kept.size()))
            html.replace(at, escaped.size(), kept);
    }
    return html;
}

}  // namespace corvane::records
