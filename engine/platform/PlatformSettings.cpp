/*
 * Turns platform.json text into a PlatformSettings value that starts from the defaults and is
 * overwritten field by field. LoadPlatformSettings looks for a usable file and
 * ParsePlatformSettings takes text directly; both fill in the locale's country first and then call
 * TryParse, so a countryCode in the text wins over the locale. TryParse refuses only text that is
 * not a JSON object of limited depth. Below that level a bad field is reported through Reader, by
 * file, section and key but without its value, and its default stays.
 */
#include "engine/platform/PlatformSettings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// The settings need only three levels: the root object, a section and the failureScript list.
constexpr int kMaxDepth = 8;

// Keeps a reference to the section, so the parsed root must outlive the reader. Each getter leaves
// its output untouched when the key is absent (silently) or unsuitable (with a warning), which is
// why callers pass a field that already holds its default.
class Reader {
public:
    Reader(const json& object_, std::string origin_, std::string section_)
        : object(object_), origin(std::move(origin_)), section(std::move(section_)) {}

    // Text settings; secret ones never have their value logged (nor is any value here).
    void Text(const char* key, std::string& out) const {
        const json* value = Find(key);
        if (!value) return;
        if (value->is_string()) out = value->get<std::string>();
        else Bad(key, "text");
    }
    // Whole numbers and decimals are both accepted and the bounds are inclusive. A value out of
    // range is refused, not clamped: a fillRate of 1.5 keeps the default and does not become 1.
    void Number(const char* key, double& out, double min, double max) const {
        const json* value = Find(key);
        if (!value) return;
        if (!value->is_number()) return Bad(key, "a number");
        double number = value->get<double>();
        if (number < min || number > max) return Bad(key, "a number in range");
        out = number;
    }
    void Integer(const char* key, int& out, int min, int max) const {
        double number = out;
        Number(key, number, min, max);
        out = static_cast<int>(number);
    }
    // Only a JSON true or false counts; 1 or "true" in quotes is reported and ignored.
    void Flag(const char* key, bool& out) const {
        const json* value = Find(key);
        if (!value) return;
        if (value->is_boolean()) out = value->get<bool>();
        else Bad(key, "true or false");
    }
    const json* Find(const char* key) const {
        auto found = object.find(key);
        return found == object.end() ? nullptr : &*found;
    }
    // Public because TryParse also reports through it, for text of the right type that names no
    // known state.
    void Bad(const char* key, const char* expected) const {
        Log::Warning("{}: \"{}.{}\" must be {}; the default is kept", origin, section, key, expected);
    }

private:
    const json& object;
    std::string origin;
    std::string section;
};

// Null means there is nothing to read, whether the section is absent or not an object, so callers
// just skip its block. The result points into root and lives only as long as it does.
const json* Section(const json& root, const char* name, const std::string& origin) {
    auto found = root.find(name);
    if (found == root.end()) return nullptr;
    if (!found->is_object()) {
        Log::Warning("{}: \"{}\" must be an object; its defaults are kept", origin, name);
        return nullptr;
    }
    return &*found;
}

void ReadScript(const json& section, const std::string& origin, std::vector<AdLoadOutcome>& out) {
    auto found = section.find("failureScript");
    if (found == section.end()) return;
    if (!found->is_array()) {
        Log::Warning("{}: \"desktopAds.failureScript\" must be a list of \"fill\", \"nofill\" or \"error\"", origin);
        return;
    }
    // Built apart and moved into out only after the last entry is recognised, so a script is taken
    // whole or not at all. For ["fill", "later"] the warning names index 1 and the earlier script
    // stays.
    std::vector<AdLoadOutcome> script;
    for (size_t i = 0; i < found->size(); ++i) {
        const json& entry = (*found)[i];
        std::string word = entry.is_string() ? entry.get<std::string>() : "";
        if (word == "fill") script.push_back(AdLoadOutcome::Fill);
        else if (word == "nofill" || word == "fail") script.push_back(AdLoadOutcome::NoFill);
        else if (word == "error") script.push_back(AdLoadOutcome::NetworkError);
        else {
            Log::Warning("{}: \"desktopAds.failureScript[{}]\" must be \"fill\", \"nofill\" or \"error\"", origin, i);
            return;
        }
    }
    out = std::move(script);
}

// Compares against ToString for each value from 0 up to UnavailableOther, so the accepted
// spellings, case included, are those of ToString. The loop relies on the enum having no gaps and
// on UnavailableOther being its last value. The status returned with ok false is only a filler.
DependencyStatus StatusFromName(const std::string& name, bool& ok) {
    ok = true;
    for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); ++i) {
        auto status = static_cast<DependencyStatus>(i);
        if (name == ToString(status)) return status;
    }
    ok = false;
    return DependencyStatus::Available;
}

}  // namespace

// The first variable that yields a country wins; one that is set but has none, such as "C", gives
// way to the next. "de_at.UTF-8" has its underscore at 2, so characters 3 and 4 are taken and
// become "AT".
std::string CountryFromLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string locale(value);
        size_t underscore = locale.find('_');
        // Two characters must follow the underscore, or the reads of country[1] below would have
        // nothing to read: "en_U" gives 2 + 3 > 4 and is passed over, "en_US" gives 5 > 5 and goes
        // on.
        if (underscore == std::string::npos || underscore + 3 > locale.size()) continue;
        std::string country = locale.substr(underscore + 1, 2);
        // The casts matter because isalpha and toupper are undefined for negative char values.
        if (std::isalpha(static_cast<unsigned char>(country[0])) && std::isalpha(static_cast<unsigned char>(country[1]))) {
            for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return country;
        }
    }
    return "US";
}

namespace {

// Parses the text into settings; false, with the reason in why, when the text is not a settings
// object at all. The parser's own messages quote the text around a fault, which may be the SDK
// key: the reason names only the byte offset of the fault.
bool TryParse(const std::string& text, const std::string& origin, PlatformSettings& settings, std::string& why) {
    json root;
    try {
        // Throwing is what abandons the parse; returning false would only drop the current value
        // and carry on.
        auto limitDepth = [](int depth, json::parse_event_t, json&) {
            if (depth > kMaxDepth) throw std::runtime_error("nested too deeply");
            return true;
        };
        root = json::parse(text, limitDepth);
    } catch (const json::parse_error& error) {
        // A parse_error is also a std::exception, so this handler has to come first, or syntax
        // errors would be reported as too much nesting.
        why = fmt::format("not valid settings (a syntax error at byte {})", error.byte);
        return false;
    } catch (const std::exception&) {
        why = fmt::format("not valid settings (nested deeper than {} levels)", kMaxDepth);
        return false;
    }
    if (!root.is_object()) {
        why = "the top level must be an object";
        return false;
    }
    // From here on nothing returns false: settings is first touched once the text as a whole has
    // been accepted, and later problems cost single fields only.
    if (const json* ads = Section(root, "ads", origin)) {
        Reader reader(*ads, origin, "ads");
        reader.Text("sdkKey", settings.ads.sdkKey);
        reader.Text("bannerAdUnitId", settings.ads.bannerAdUnitId);
        reader.Text("interstitialAdUnitId", settings.ads.interstitialAdUnitId);
        reader.Text("rewardedAdUnitId", settings.ads.rewardedAdUnitId);
    }
    if (const json* desktop = Section(root, "desktopAds", origin)) {
        Reader reader(*desktop, origin, "desktopAds");
        DesktopAdsSettings& d = settings.desktopAds;
        reader.Number("initDelaySeconds", d.initDelaySeconds, 0, 60);
        reader.Number("loadDelaySeconds", d.loadDelaySeconds, 0, 600);
        reader.Number("fillRate", d.fillRate, 0, 1);
        ReadScript(*desktop, origin, d.failureScript);
        reader.Number("closeButtonSeconds", d.closeButtonSeconds, 0, 10);
        reader.Number("interstitialSeconds", d.interstitialSeconds, 0, 60);
        reader.Number("rewardedSeconds", d.rewardedSeconds, 0, 60);
        reader.Number("autoCloseSeconds", d.autoCloseSeconds, -1, 60);
        reader.Number("bannerRefreshSeconds", d.bannerRefreshSeconds, 1, 3600);
        reader.Text("countryCode", d.countryCode);
        reader.Text("networkName", d.networkName);
        // The seed passes through a double because Number reads doubles. The upper limit of 9.0e15
        // is below 2^53 (about 9.007e15), so whole seeds in range convert exactly; a fraction is
        // dropped, 7.9 giving 7.
        double seed = static_cast<double>(d.seed);
        reader.Number("seed", seed, 0, 9.0e15);
        d.seed = static_cast<uint64_t>(seed);
    }
    if (const json* analytics = Section(root, "analytics", origin)) {
        Reader reader(*analytics, origin, "analytics");
        std::string status;
        reader.Text("dependencyStatus", status);
        // Still empty when the key is absent or was not text; Text has already reported the
        // latter, so no second warning is due.
        if (!status.empty()) {
            bool ok = false;
            DependencyStatus parsed = StatusFromName(status, ok);
            if (ok) settings.analyticsDependencies = parsed;
            else reader.Bad("dependencyStatus", "a dependency state name such as \"Available\"");
        }
    }
    if (const json* review = Section(root, "review", origin)) {
        Reader reader(*review, origin, "review");
        reader.Flag("requestsFail", settings.reviewRequestsFail);
        reader.Number("answerSeconds", settings.reviewAnswerSeconds, 0, 60);
    }
    return true;
}

}  // namespace

// Bad text never reaches the caller as an error: the result is then the defaults with the locale's
// country. The source field stays empty, as no file is involved here.
PlatformSettings ParsePlatformSettings(const std::string& text, const std::string& origin) {
    PlatformSettings settings;
    settings.desktopAds.countryCode = CountryFromLocale();
    if (std::string why; !TryParse(text, origin, settings, why)) {
        Log::Warning("{}: {}; the defaults are used", origin, why);
        PlatformSettings defaults;
        defaults.desktopAds.countryCode = settings.desktopAds.countryCode;
        return defaults;
    }
    return settings;
}

PlatformSettings LoadPlatformSettings(const std::filesystem::path& dataDir, const std::filesystem::path& assetsDir) {
    // A data-folder file that cannot be used at all gives way to the shipped one.
    for (const auto& dir : {dataDir, assetsDir}) {
        // Joined to an empty folder, the name would refer to a file in the working directory.
        if (dir.empty()) continue;
        std::filesystem::path path = dir / "platform.json";
        std::error_code error;
        // The error_code overload turns a missing file or an unreachable folder into a plain false
        // instead of an exception.
        if (!std::filesystem::is_regular_file(path, error)) continue;
        // If the size cannot be read, file_size returns the largest uintmax_t, so that file is
        // skipped here too. Exactly 262144 bytes is still accepted.
        if (std::filesystem::file_size(path, error) > 256 * 1024) {
            Log::Warning("{}: too large for a settings file; not used", path.string());
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Fresh for each folder, so nothing carries over from a rejected file to the next one.
        PlatformSettings settings;
        settings.desktopAds.countryCode = CountryFromLocale();
        if (std::string why; !TryParse(text.str(), path.string(), settings, why)) {
            Log::Warning("{}: {}; not used", path.string(), why);
            continue;
        }
        // Set only after a successful parse, so a non-empty source means this file was really
        // used.
        settings.source = path;
        Log::Info("platform settings read from {}", path.string());
        return settings;
    }
    PlatformSettings settings;
    settings.desktopAds.countryCode = CountryFromLocale();
    return settings;
}

}  // namespace engine
