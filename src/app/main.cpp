// The program: reads its switches, starts up, and runs the application loop
// until it is asked to quit (the main window, or SIGINT / SIGTERM, which
// close the association, remove the work database and write the settings
// back before the program ends). SIGUSR1 opens its window again; a second
// start on the same home folder sends it and ends.
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/browser_front.h"
#include "app/program_hooks.h"
#include "app/wiring_check.h"
#include "core/app_context.h"
#include "core/app_loop.h"
#include "core/exits.h"
#include "core/bad_copy.h"
#include "core/fatal.h"
#include "core/startup.h"
#include "historical/historical_db.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "platform/os/instance_file.h"
#include "platform/os/paths.h"
#include "ui/framework/main_window.h"

namespace {

namespace fs = std::filesystem;
using corvane::core::StartupOptions;

// How long a second start waits for a first one that is still starting.
constexpr std::chrono::seconds kWaitForRunningInstance{15};

// Printed on stdout for --help and on stderr after a wrong option. It is kept by hand: a new
// switch in parse or classicSwitch, or a changed exit status, has to be entered here too.
constexpr const char* kUsage =
    "Usage: corvane [options]\n"
    "\n"
    "Options:\n"
    "  --home DIR          folder for everything the program writes\n"
    "                      (default: $XDG_DATA_HOME/corvane, else ~/.local/share/corvane)\n"
    "  --app DIR           install folder with the shipped files (default: beside the program)\n"
    "  --seed N            fixed seed of the random source (tests, benchmarks)\n"
    "  --auto=N, /AUTO_N   unattended auto-play: builds an association of configuration N\n"
    "                      (8: 30 clubs) and plays it without anyone at the pages\n"
    "  --seasons=N, /SEASONS=N\n"
    "                      unattended play ends the program (status 0) once N seasons from\n"
    "                      the association's start year are played (play-offs included;\n"
    "                      --autoresume with a larger N rolls the last one over and goes on)\n"
    "  --year=Y, /YEAR=Y   the start year of the association --auto builds (default: this year)\n"
    "  --fast, /FAST       fast simulation: no play-by-play is stored\n"
    "  --avgpark, /AVGPARK every game is played in the average park\n"
    "  --autoresume, /AUTORESUME\n"
    "                      resume unattended auto-play of the last association where it stopped\n"
    "  --logtime, /LOGTIME write the time of each simulated game to the debug log\n"
    "  --numgames=N, /NUMGAMES=N\n"
    "                      shorten a newly generated schedule to N games\n"
    "  --port N            serve the browser on this port (default: a free one)\n"
    "  --no-browser        only print the address to open, open no browser\n"
    "  --databank DIR      make (or remake) the historical database in the home folder\n"
    "                      from the databank's CSV release in DIR, then exit\n"
    "  --help              show this text\n"
    "\n"
    "Exit status:\n"
    "  0  closed in order (the main window, SIGINT or SIGTERM, or the seasons of --seasons played),\n"
    "     or the program already running on the home folder was asked for its window again\n"
    "  1  the start was refused: another instance uses the home folder and cannot\n"
    "     be reached, or a file the program needs is missing, damaged or of another\n"
    "     version (the message says which); or an unattended run found an association\n"
    "     it cannot open, or one of the name it would build (it never replaces one)\n"
    "  2  a wrong option\n"
    "  3  ended by a failure while running\n";

// A whole number, the whole text.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
    // from_chars takes no leading space or '+', and stops at the first character that is no digit,
    // so p short of end means trailing text: "12x" is refused, "-5" is read. A number beyond 64
    // bits comes back as an error code, not as a wrapped value.
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
    return value;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

struct Arguments {
    StartupOptions options;
    bool help = false;
    std::string app;
    std::string databank;  // --databank DIR: convert the release and exit
    std::vector<std::string> switches;  // classic form
    corvane::app::BrowserOptions browser;
};

// The classic switch for a switch of either form; nothing when it is none.
std::optional<std::string> classicSwitch(std::string_view arg) {
    struct Plain {
        const char* linuxForm;
        const char* classic;
    };
    static constexpr Plain kPlain[] = {{"--fast", "/FAST"},
                                       {"--avgpark", "/AVGPARK"},
                                       {"--autoresume", "/AUTORESUME"},
                                       {"--logtime", "/LOGTIME"}};
    for (const auto& p : kPlain) {
        if (arg == p.linuxForm || arg == p.classic) return std::string(p.classic);
    }
    struct Valued {
        const char* linuxForm;
        const char* classic;
    };
    // The prefixes carry their own separator, '=' or '_', which keeps "--autoresume" from being
    // taken for "--auto=".
    static constexpr Valued kValued[] = {{"--auto=", "/AUTO_"},
                                         {"--numgames=", "/NUMGAMES="},
                                         {"--seasons=", "/SEASONS="},
                                         {"--year=", "/YEAR="}};
    for (const auto& v : kValued) {
        for (std::string_view prefix : {std::string_view(v.linuxForm), std::string_view(v.classic)}) {
            if (!startsWith(arg, prefix)) continue;
            const std::string_view value = arg.substr(prefix.size());
            // "--auto=x" ends the search with nothing, so parse reports it as an unknown option.
            if (!wholeNumber(value)) return std::nullopt;
            // The number is checked but its text is passed on as typed: "--auto=8" and "/AUTO_8"
            // both give "/AUTO_8".
            return std::string(v.classic) + std::string(value);
        }
    }
    return std::nullopt;
}

// Parses the arguments; false with a message on stderr for a wrong one.
bool parse(int argc, char** argv, Arguments& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes both spellings. For "--port 8080" it moves i on, so the loop does not read 8080 as
        // an option of its own; for "--port=8080" it takes the text after the '='. False means the
        // option was the last argument, with no value after it. Call it only after named has
        // accepted the same name.
        auto valueOf = [&](std::string_view name, std::string& value) {
            if (arg == name) {
                if (i + 1 >= argc) return false;
                value = argv[++i];
                return true;
            }
            // Asked only of an option named so: its value follows the '='.
            CORVANE_ASSERT(arg.size() > name.size() && arg[name.size()] == '=', "option " + std::string(arg));
            value = std::string(arg.substr(name.size() + 1));
            return true;
        };
        // The character after the name must be '=', so "--apple" is not taken for --app with a
        // value.
        auto named = [&](std::string_view name) {
            return arg == name || (startsWith(arg, name) && arg.size() > name.size() && arg[name.size()] == '=');
        };
        std::string value;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (named("--home")) {
            if (!valueOf("--home", value) || value.empty()) {
                std::cerr << "corvane: --home needs a folder\n";
                return false;
            }
            out.options.homeOption = value;
        } else if (named("--app")) {
            // "--app=" passes valueOf with an empty value, hence the second test:
            // findProgramFolder reads an empty app as an option not given and would search by
            // itself.
            if (!valueOf("--app", value) || value.empty()) {
                std::cerr << "corvane: --app needs a folder\n";
                return false;
            }
            out.app = value;
        } else if (named("--seed")) {
            const auto n = valueOf("--seed", value) ? wholeNumber(value) : std::nullopt;
            // Read as 64 bits and compared before the cast below: 3000000000 is refused here,
            // where narrowing it first would give another seed.
            if (!n || *n < INT32_MIN || *n > INT32_MAX) {
                std::cerr << "corvane: --seed needs a whole number\n";
                return false;
            }
            out.options.seed = static_cast<std::int32_t>(*n);
        } else if (named("--port")) {
            const auto n = valueOf("--port", value) ? wholeNumber(value) : std::nullopt;
            // 0 passes: BrowserOptions takes it as a request for a free port.
            if (!n || *n < 0 || *n > 65535) {
                std::cerr << "corvane: --port needs a port number (0 to 65535)\n";
                return false;
            }
            out.browser.port = static_cast<int>(*n);
        } else if (named("--databank")) {
            if (!valueOf("--databank", value) || value.empty()) {
                std::cerr << "corvane: --databank needs the folder of the databank's CSV release\n";
                return false;
            }
            out.databank = value;
        } else if (arg == "--no-browser") {
            out.browser.openBrowser = false;
        } else if (auto classic = classicSwitch(arg)) {
            out.switches.push_back(*classic);
        } else {
            std::cerr << "corvane: unknown option " << arg << "\n";
            return false;
        }
    }
    // Joined with single spaces in the order given, once the loop has accepted the whole command
    // line: "--fast --auto=8" becomes "/FAST /AUTO_8". The values are checked numbers, so no
    // switch holds a space of its own.
    for (const auto& s : out.switches) {
        if (!out.options.commandLine.empty()) out.options.commandLine += ' ';
        out.options.commandLine += s;
    }
    return true;
}

// The presence of xml/corvane.xml marks an install folder. With the error code overload, a folder
// that is missing or cannot be read counts as a no and raises no exception.
bool isProgramFolder(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "xml" / "corvane.xml", ec);
}

// The install folder: --app, else the program's own folder, else the
// usual place of shared files beside it.
std::optional<fs::path> findProgramFolder(const std::string& app) {
    std::error_code ec;
    // A folder named by --app is taken without the isProgramFolder test, so a wrong one is not
    // quietly replaced by a search. It is made absolute against the current working directory.
    if (!app.empty()) return fs::absolute(app, ec);
    // Linux's link to the running executable, so the result does not depend on argv[0], the PATH
    // or the working directory.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    // With the program at /opt/x/bin/corvane this tries /opt/x/bin, then /opt/x/share/corvane; the
    // first that passes wins.
    for (const fs::path& candidate : {exe.parent_path(), exe.parent_path().parent_path() / "share" / "corvane"}) {
        if (isProgramFolder(candidate)) return candidate;
    }
    return std::nullopt;
}

// Converts the databank's release into the home folder's historical
// database, with the steps on the console.
int makeDatabank(const Arguments& args) {
    namespace hist = corvane::historical;
    // Outside the try: a corvane::Error from preparing the home folder goes on to main's handlers
    // and ends with kExitFatal, while a DatabankError below ends with kExitStartupRefused.
    const fs::path target =
        corvane::os::prepareHomeFolder(args.options.homeOption) / hist::getHistoricalDbFileName();
    const auto start = std::chrono::steady_clock::now();
    try {
        hist::makeHistoricalDatabase(args.databank, target, [&](const std::string& step, double done) {
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // done is a share of 1; adding 0.5 before the cast rounds to the nearest per cent:
            // 0.426 gives 43.1 and prints 43, where a bare cast would print 42.
            std::printf("%3d%%  %6.1f s  %s\n", static_cast<int>(done * 100 + 0.5), s, step.c_str());
            std::fflush(stdout);
        });
    } catch (const hist::DatabankError& e) {
        std::cerr << "corvane: no historical database was made: " << corvane::terminalSafe(e.description()) << "\n";
        return corvane::core::kExitStartupRefused;
    }
    std::cout << "The historical database is " << target.string() << "\n";
    return corvane::core::kExitOk;
}

int run(Arguments& args) {
    using corvane::core::StartupResult;
    const auto folder = findProgramFolder(args.app);
    if (!folder) {
        std::cerr << "corvane: the install folder was not found beside the program; give it with --app DIR\n";
        return corvane::core::kExitUsage;
    }
    args.options.programFolder = folder->string();

    // Handlers first: a signal during start-up waits in the loop's pipe.
    auto& loop = corvane::core::appLoop();
    loop.installSignalHandlers();
    loop.setSignalAction([](int) { corvane::ui::quitApplication(); });

    corvane::app::installProgramHooks();
    // Start-up's window, made by the pages' framework.
    corvane::ui::installMainWindowHooks();
    // A second start on the home folder brings the first one's window back.
    bool handedOver = false;
    // Main's result alone cannot tell a start handed over from one refused, since both leave
    // started false; handedOver, captured by reference, makes the difference between kExitOk and
    // kExitStartupRefused at the end.
    corvane::core::startupHooks().showRunningInstance = [&handedOver](const fs::path& home) {
        const auto running = corvane::os::findRunningInstance(home, kWaitForRunningInstance);
        // Only the same user (or root) may signal it.
        if (!running || ::kill(running->pid, SIGUSR1) != 0) return false;
        std::cout << (running->opensWindow ? "Corvane is already running; its window opens again.\n"
                                           : "Corvane is already running; it prints a new address to open "
                                             "(a URL line) where it was started.\n")
                  << std::flush;
        handedOver = true;
        return true;
    };
    // Whatever stops the start-up is a refusal, with one status.
    bool started = false;
    // started is set only from Main's own result, so an exception leaves it false and takes the
    // same way out as a refusal without one. The specific types are caught before std::exception,
    // since handlers are tried in order.
    try {
        // Runs once the program's and the main window's hooks are in, and before Main does any
        // work; the pages' wiring is checked later, inside front.start().
        corvane::app::checkWiring(corvane::app::WiringStage::Program);
        started = corvane::core::Main(args.options) == StartupResult::Started;
    } catch (const corvane::Error& e) {
        std::cerr << "corvane: the start was refused: " << corvane::terminalSafe(e.description()) << " (error "
                  << e.number() << ")\n";
    } catch (const corvane::core::FatalExit& e) {
        std::cerr << "corvane: the start was refused: " << corvane::terminalSafe(e.message()) << "\n";
    } catch (const std::exception& e) {
        std::cerr << "corvane: the start was refused: " << corvane::terminalSafe(e.what()) << "\n";
    }
    if (!started) {
        corvane::core::releaseSingleInstance();
        return handedOver ? corvane::core::kExitOk : corvane::core::kExitStartupRefused;
    }
    {
        // The program in the browser: served, shown and opened until the loop ends.
        corvane::app::CBrowserFront front(args.browser);
        // Only the wiring refusal is turned into a refused start here. Other exceptions, such as
        // the corvane::Error for a port that cannot be had, pass on to main's handlers and end
        // with kExitFatal.
        try {
            front.start();
        } catch (const corvane::app::WiringRefused& e) {
            std::cerr << "corvane: the start was refused: " << e.what() << "\n";
            corvane::core::releaseSingleInstance();
            return corvane::core::kExitStartupRefused;
        }
        loop.run();
    }
    // The block's end has run the front's destructor, which takes the instance file away and stops
    // the server. Only then is the single-instance hold given up, so a new start does not meet a
    // server that is still closing.
    corvane::core::releaseSingleInstance();
    return corvane::core::process().exitStatus;
}

}  // namespace

int main(int argc, char** argv) {
    // The program's state, for the whole run and the fatal exit's copy.
    corvane::core::OwnContext context;
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::cerr << kUsage;
        return corvane::core::kExitUsage;
    }
    // Looked at after the whole line has parsed, so a wrong option beside --help still ends with
    // kExitUsage.
    if (args.help) {
        std::cout << kUsage;
        return corvane::core::kExitOk;
    }
    try {
        if (!args.databank.empty()) return makeDatabank(args);
        return run(args);
    } catch (const corvane::core::ImmediateEnd& e) {
        // At once: the server's threads still run, and the destructors of a
        // return from main would race them.
        std::cout.flush();
        std::cerr.flush();
        // _Exit runs no destructors and no atexit handlers, and need not flush streams, so
        // whatever is still buffered has to be written out first; the null argument covers every
        // open C output stream.
        std::fflush(nullptr);
        std::_Exit(e.exitCode());
    } catch (const corvane::core::FatalExit&) {
        // A FatalExit out of Main is caught in run as a refused start and saves no copy; one
        // raised later, in the front or the loop, arrives here.
        corvane::core::saveBadCopy();
        return corvane::core::kExitFatal;
    } catch (const corvane::Error& e) {
        std::cerr << "corvane: " << corvane::terminalSafe(e.description()) << " (error " << e.number() << ")\n";
        return corvane::core::kExitFatal;
    } catch (const std::exception& e) {
        std::cerr << "corvane: " << corvane::terminalSafe(e.what()) << "\n";
        return corvane::core::kExitFatal;
    }
}
