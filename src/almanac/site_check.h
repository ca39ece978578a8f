// For tests: what a link checker and an HTML5 parser find in an almanac
// site: links to missing files, links that leave the site, pages that
// cannot be reached from index.html, and pages with parse errors.
#pragma once

#include <gumbo.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace corvane::almanac::testing {

// Binary mode keeps the file's bytes unchanged for the parser. A file that cannot be opened gives
// an empty string, not an exception.
inline std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct PageScan {
    std::vector<std::string> targets;  // every href and src
    int errors = 0;                    // the parser's
};

inline void collectTargets(const GumboNode* node, std::vector<std::string>& out) {
    // The node's v is a union and a text node fills another member of it, so the type is tested
    // before v.element is read.
    if (node->type != GUMBO_NODE_ELEMENT) return;
    for (const char* name : {"href", "src"}) {
        if (const GumboAttribute* a = gumbo_get_attribute(&node->v.element.attributes, name)) out.push_back(a->value);
    }
    const GumboVector& children = node->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) collectTargets(static_cast<const GumboNode*>(children.data[i]), out);
}

inline PageScan scanPage(const std::string& html) {
    PageScan s;
    GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    // The tree belongs to the parser's output: the targets are copied into strings and the errors
    // counted before the destroy call frees it.
    collectTargets(out->root, s.targets);
    s.errors = static_cast<int>(out->errors.length);
    gumbo_destroy_output(&kGumboDefaultOptions, out);
    return s;
}

struct SiteCheck {
    std::size_t pages = 0;
    std::vector<std::string> broken;      // "page -> target"
    std::vector<std::string> outside;     // absolute or external links
    std::vector<std::string> unreached;   // pages no link chain from index.html reaches
    std::vector<std::string> parseErrors; // pages with parser errors
};

inline SiteCheck checkSite(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    // Keyed by bare file name, since the iterator below does not go into subfolders; the sorted
    // keys also fix the order of the reports.
    std::map<std::string, PageScan> pages;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".html") pages[entry.path().filename().string()] = scanPage(readAll(entry.path()));
    }
    SiteCheck c;
    c.pages = pages.size();
    // "teams.html#east" gives "teams.html"; "#east" gives an empty name, a link within the page
    // that the broken test skips. Without a '#', find returns npos and substr keeps the whole
    // text.
    const auto local = [](std::string target) { return target.substr(0, target.find('#')); };
    for (const auto& [name, page] : pages) {
        if (page.errors) c.parseErrors.push_back(name);
        for (const std::string& target : page.targets) {
            if (target.find("://") != std::string::npos || (!target.empty() && target.front() == '/')) {
                c.outside.push_back(name + " -> " + target);
                continue;
            }
            const std::string file = local(target);
            if (!file.empty() && !fs::exists(folder / file)) c.broken.push_back(name + " -> " + target);
        }
    }
    std::set<std::string> reached{"index.html"};
    std::deque<std::string> queue{"index.html"};
    // Only scanned pages are queued, so the count test can fail only for index.html itself: with
    // none in the folder the walk ends at once and each page is listed as unreached.
    while (!queue.empty() && pages.count(queue.front())) {
        const std::string at = queue.front();
        queue.pop_front();
        for (const std::string& target : pages.at(at).targets) {
            const std::string file = local(target);
            // The insert reports true only for a name new to the set, so pages that link to each
            // other are queued once and the walk ends.
            if (pages.count(file) && reached.insert(file).second) queue.push_back(file);
        }
    }
    for (const auto& [name, page] : pages)
        if (!reached.count(name)) c.unreached.push_back(name);
    return c;
}

}  // namespace corvane::almanac::testing
