/*
 * Turns the command line into a RunOptions, finds the asset directory and builds the usage text.
 * parseRunOptions walks the arguments once, checks each value as it meets it and stops at the
 * first bad one with a message in error. resolveAssetRoot works on the parsed options and the
 * identity in them, so it comes after parsing, and it writes the directory it settles on back into
 * assets. The helpers report failure by their return value and leave the wording to these two.
 */
#include "engine/runner/RunOptions.h"

#include <cctype>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace sprig {
namespace {

// Limits width and height alike; parseRunOptions also prints it in the size error.
constexpr int kMaxFrameSide = 8192;

// Succeeds only when from_chars consumes the whole text, so 12a fails, as does a leading plus sign
// or blank. A minus sign works only with a signed T: --seed -5 is accepted and --frames -5 is
// refused.
template <class T>
bool parseInteger(std::string_view text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Splits at the first x, so 540x960 gives 540 and 960, while 540x960x2 fails because 960x2 is not
// a whole number. On failure w and h may already have changed.
bool parseSize(std::string_view text, int& w, int& h) {
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    if (!parseInteger(text.substr(0, x), w) || !parseInteger(text.substr(x + 1), h)) return false;
    return w > 0 && h > 0 && w <= kMaxFrameSide && h <= kMaxFrameSide;
}

bool endsWithPng(std::string_view file) {
    if (file.size() < 5) return false;  // a name before ".png"
    // The last four characters are compared in lower case, so shot.PNG passes.
    std::string tail(file.substr(file.size() - 4));
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

// With an error_code a path that can't be examined does not throw; it counts as no directory.
bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// Reads a Linux /proc link. Where that fails the result is empty and resolveAssetRoot skips the
// installed location.
std::string executableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

}  // namespace

bool RunOptions::wantsScreenshotAt(std::uint64_t frame) const {
    for (const auto& s : screenshots) {
        if (s.frame == frame) return true;
    }
    return false;
}

// Resets out first, identity included, so the identity has to be set after parsing. A repeated
// option replaces its earlier value, except --screenshot, which adds an entry. On failure out
// still holds the options read before the bad one.
bool parseRunOptions(int argc, const char* const* argv, RunOptions& out, std::string& error) {
    out = RunOptions();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        if (arg.rfind("--", 0) == 0) {
            // The first = splits the argument, so --log=a=b names the file a=b.
            if (auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
        }
        const bool takesValue = name == "--frames" || name == "--size" || name == "--data-dir" ||
                                name == "--seed" || name == "--log" || name == "--assets" ||
                                name == "--input" || name == "--record" || name == "--screenshot" ||
                                name == "--dump";
        if (name == "--headless" || name == "--help" || name == "-h") {
            if (inlineValue) {
                error = std::string(name) + " takes no value";
                return false;
            }
            if (name == "--headless") out.headless = true;
            else out.showHelp = true;
            continue;
        }
        if (!takesValue) {
            error = "unknown option: " + std::string(arg);
            return false;
        }
        std::string_view value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < argc && argv[i + 1]) {
            // The next argument is taken whatever it looks like: --log --help logs to a file
            // called --help.
            value = argv[++i];
        } else {
            error = std::string(name) + " needs a value";
            return false;
        }
        const std::string shown = std::string(name) + " " + std::string(value);
        if (name == "--frames") {
            std::uint64_t n = 0;
            if (!parseInteger(value, n)) {
                error = "bad frame count: " + shown + " (want a whole number >= 0)";
                return false;
            }
            out.frames = n;
        } else if (name == "--size") {
            if (!parseSize(value, out.width, out.height)) {
                error = "bad frame size: " + shown + " (want WxH in pixels, each 1.." +
                        std::to_string(kMaxFrameSide) + ")";
                return false;
            }
        } else if (name == "--seed") {
            long long seed = 0;
            if (!parseInteger(value, seed)) {
                error = "bad seed: " + shown + " (want a whole number)";
                return false;
            }
            out.seed = seed;
        } else if (name == "--screenshot") {
            const auto colon = value.find(':');
            std::uint64_t frame = 0;
            // The missing colon is tested first because npos + 1 wraps to 0. The first colon
            // splits, so 10:a:b.png means frame 10 and the file a:b.png.
            if (colon == std::string_view::npos || !parseInteger(value.substr(0, colon), frame) ||
                !endsWithPng(value.substr(colon + 1))) {
                error = "bad screenshot: " + shown + " (want FRAME:FILE.png)";
                return false;
            }
            out.screenshots.push_back({frame, std::string(value.substr(colon + 1))});
        } else {
            // The options left here take plain strings. An empty one, as in --log=, is refused
            // because an empty assets value, for one, means that none was given.
            if (value.empty()) {
                error = std::string(name) + " needs a non-empty value";
                return false;
            }
            std::string v(value);
            if (name == "--data-dir") out.dataDir = v;
            else if (name == "--log") out.logFile = v;
            else if (name == "--assets") out.assets = v;
            else if (name == "--input") out.inputFile = v;
            else if (name == "--record") out.recordFile = v;
            else if (name == "--dump") out.dumpFile = v;
        }
    }
    return true;
}

// Tries --assets, the environment variable, the directory beside the executable and the source
// tree, in that order. The first two are explicit choices, so a wrong one is an error and not a
// reason to look further; the last two are skipped when absent.
bool resolveAssetRoot(RunOptions& options, std::string& error) {
    const AppIdentity& app = options.identity;
    if (!options.assets.empty()) {
        if (isDirectory(options.assets)) return true;
        error = "asset root not found: " + options.assets + " (--assets)";
        return false;
    }
    const char* env = app.resourcesVariable.empty() ? nullptr : std::getenv(app.resourcesVariable.c_str());
    // A variable that is set but empty counts as unset.
    if (env && *env) {
        if (isDirectory(env)) {
            options.assets = env;
            return true;
        }
        error = std::string("asset root not found: ") + env + " (" + app.resourcesVariable + ")";
        return false;
    }
    if (const std::string exeDir = executableDir(); !exeDir.empty() && !app.installedResources.empty()) {
        const std::string installed = exeDir + "/" + app.installedResources;
        if (isDirectory(installed)) {
            // Normalising works on the text alone: /opt/game/bin/../share becomes /opt/game/share.
            options.assets = std::filesystem::path(installed).lexically_normal().string();
            return true;
        }
    }
    if (isDirectory(app.sourceResources)) {
        options.assets = app.sourceResources;
        return true;
    }
    // Names only the places this identity has configured, so the message matches what was tried.
    error = "asset root not found: no --assets";
    if (!app.resourcesVariable.empty()) error += ", no " + app.resourcesVariable;
    if (!app.installedResources.empty()) error += ", no installed Resources";
    error += app.sourceResources.empty() ? "" : ", and no " + app.sourceResources;
    return false;
}

std::string runOptionsUsage(const AppIdentity& identity) {
    const std::string assetDefault =
        identity.resourcesVariable.empty() ? "the installed or in-tree Resources"
                                           : "$" + identity.resourcesVariable + ", the installed or in-tree Resources";
    return "usage: " + identity.name + " [options]\n"
           "  --headless               no window and no sound; a virtual clock of 1/60 s a frame\n"
           "  --frames N               stop after N frames\n"
           "  --size WxH               frame size in pixels (default 540x960)\n"
           "  --data-dir DIR           where the store and other saved files go\n"
           "  --seed N                 the wall clock reads N (the same seed and input give the same run)\n"
           "  --log FILE               debug log to FILE (default stderr)\n"
           "  --assets DIR             asset root (default: " + assetDefault + ")\n"
           "  --input FILE             scripted input, one event a line\n"
           "  --record FILE            write every input event of the run in the --input format\n"
           "  --screenshot FRAME:FILE.png   that frame, as drawn, to a PNG (repeatable)\n"
           "  --dump FILE              at exit, the scene graph and the store as JSON\n"
           "  --help                   this text\n";
}

}  // namespace sprig
