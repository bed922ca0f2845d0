// Every resource path the client's code loads (Resources::LoadTemplate,
// Resources::Load and the template helpers that pass a path on) is registered
// by the program's own registration, so that "Missing resource" can never reach
// a player unnoticed. The paths are read from the sources: string literals and
// the named path constants they pass; a path given at run time (a parameter, a
// table's field) is checked where its constant is passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/TemplateList.h"
#include "engine/Engine.h"
#include "engine/Resources.h"

namespace {

namespace fs = std::filesystem;

// Paths loaded today whose templates or assets later work builds; each load
// already does without (a fallback or an error in the log). The list only
// shrinks: a path registered since, or loaded nowhere any more, fails below.
const std::set<std::string> StillMissing = {
    "UI/UiTypography",         // the interface's type scale (the code falls back to its built-in sizes)
};

struct Constant {
    std::string file;
    std::string owner;  // the class that declares it; empty at namespace scope
    std::string value;
};

struct Load {
    std::string file;
    std::string argument;
    std::string method;  // the class of the member function that loads it, if any
};

std::string StripComments(const std::string& text) {
    static const std::regex lineComment(R"(//[^\n]*)");
    return std::regex_replace(text, lineComment, "");
}

std::vector<fs::path> Sources(const fs::path& root) {
    static const std::set<std::string> skipped = {"tests", "bench", "fuzz", "corpus", "assets", "build", "cmake",
                                                  "docs", "scripts", "testing"};
    std::vector<fs::path> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory()) {
            if (skipped.count(name) || name.starts_with(".") || name.starts_with("build")) it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext == ".h" || ext == ".cpp") out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The name of the innermost class or struct opened before pos (braces counted).
std::string OwnerAt(const std::string& text, std::size_t pos) {
    static const std::regex opener(R"(\b(?:class|struct)\s+(\w+)[^;{()]*\{)");
    std::string owner;
    for (auto it = std::sregex_iterator(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), opener);
         it != std::sregex_iterator(); ++it) {
        // Still open at pos when its braces do not balance before pos.
        const std::size_t open = static_cast<std::size_t>(it->position(0) + it->length(0)) - 1;
        int depth = 0;
        for (std::size_t i = open; i < pos; ++i) {
            if (text[i] == '{') ++depth;
            if (text[i] == '}') --depth;
        }
        if (depth > 0) owner = (*it)[1];
    }
    return owner;
}

// The class of the member function defined around pos in a source (Foo::Bar(...) {), if any.
std::string MethodOwnerAt(const std::string& text, std::size_t pos) {
    static const std::regex definition(R"(\b(\w+)::~?\w+\([^;{}]*\)\s*(?:const\s*)?\{)");
    std::string owner;
    for (auto it = std::sregex_iterator(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), definition);
         it != std::sregex_iterator(); ++it) {
        owner = (*it)[1];
    }
    return owner;
}

class SourceScan {
public:
    explicit SourceScan(const fs::path& root) {
        static const std::regex constant(
            R"re(constexpr\s+(?:const\s+)?(?:std::string_view|const\s+char\s*\*|char\s+const\s*\*)\s+(\w+)\s*=\s*"([^"]*)")re");
        static const std::regex load(R"re((?:LoadTemplate|Load<[^>()]*>)\(\s*([^(),]+(?:\([^()]*\))?)\s*\))re");
        static const std::regex helper(R"re(EnsureFromTemplate(?:<[^>()]*>)?\(\s*[^,]+,\s*([^,()]+)\s*,)re");
        for (const fs::path& path : Sources(root)) {
            std::ifstream in(path);
            std::stringstream buffer;
            buffer << in.rdbuf();
            const std::string whole = buffer.str();
            if (whole.find("constexpr") == std::string::npos && whole.find("Load") == std::string::npos &&
                whole.find("EnsureFromTemplate") == std::string::npos) {
                continue;
            }
            const std::string text = StripComments(whole);
            const std::string file = fs::relative(path, root).generic_string();
            for (auto it = std::sregex_iterator(text.begin(), text.end(), constant); it != std::sregex_iterator(); ++it) {
                _constants.emplace((*it)[1], Constant{file, OwnerAt(text, static_cast<std::size_t>(it->position(0))),
                                                      (*it)[2]});
            }
            for (const std::regex* call : {&load, &helper}) {
                for (auto it = std::sregex_iterator(text.begin(), text.end(), *call); it != std::sregex_iterator();
                     ++it) {
                    loads.push_back({file, Trim((*it)[1]),
                                     MethodOwnerAt(text, static_cast<std::size_t>(it->position(0)))});
                }
            }
        }
    }

    std::vector<Load> loads;

    // The path an argument names; empty when it is given at run time.
    // Fails the test when it looks like a named constant that cannot be found.
    std::string Resolve(const Load& load) const {
        static const std::regex literal(R"re(^"([^"]*)"$)re");
        static const std::regex wrapped(R"(^std::string(?:_view)?\((.*)\)$)");
        std::string argument = load.argument;
        std::smatch m;
        if (std::regex_match(argument, m, wrapped)) argument = Trim(m[1]);
        if (std::regex_match(argument, m, literal)) return m[1];
        std::vector<std::string> parts;
        for (std::size_t start = 0;;) {
            const std::size_t colon = argument.find("::", start);
            parts.push_back(argument.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
            if (colon == std::string::npos) break;
            start = colon + 2;
        }
        const std::string& name = parts.back();
        // A parameter or a member given at run time (path, table->bubbleTemplate).
        if (name.empty() || !std::isupper(static_cast<unsigned char>(name[0])) ||
            name.find_first_of("->.") != std::string::npos) {
            return {};
        }
        const std::string owner = parts.size() > 1 ? parts[parts.size() - 2] : load.method;
        const std::string stem = load.file.substr(0, load.file.rfind('.'));
        std::vector<const Constant*> sameOwner, sameFile, sameStem, namespaceScope;
        const auto [first, last] = _constants.equal_range(name);
        for (auto it = first; it != last; ++it) {
            const Constant& c = it->second;
            if (!owner.empty() && c.owner == owner) sameOwner.push_back(&c);
            if (c.file == load.file) sameFile.push_back(&c);
            if (c.file.substr(0, c.file.rfind('.')) == stem) sameStem.push_back(&c);
            if (c.owner.empty()) namespaceScope.push_back(&c);
        }
        for (const auto* candidates : {&sameOwner, &sameFile, &sameStem, &namespaceScope}) {
            if (candidates->size() == 1) return candidates->front()->value;
        }
        if (std::distance(first, last) == 1) return first->second.value;
        ADD_FAILURE() << load.file << " loads " << load.argument << ", a path constant the scan cannot resolve";
        return {};
    }

private:
    static std::string Trim(std::string s) {
        const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
        s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
        s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
        return s;
    }
    std::multimap<std::string, Constant> _constants;
};

TEST(RegisteredPaths, EveryLoadedPathIsRegisteredByTheProgram) {
    engine::TestEngine eng;
    engine::Resources::ResetForTests();
    QELT::Content::RegisterAllTemplates();

    const SourceScan scan(fs::path(QELT_ASSETS_DIR).parent_path());
    std::map<std::string, std::set<std::string>> loaders;  // path -> the files that load it
    for (const Load& load : scan.loads) {
        const std::string path = scan.Resolve(load);
        if (!path.empty()) loaders[path].insert(load.file);
    }
    // The scan itself reads the sources: the program's ship and login screen are among them.
    ASSERT_TRUE(loaders.count("Ships/NetworkShip"));
    ASSERT_TRUE(loaders.count("UI/LoginScreen"));

    for (const auto& [path, files] : loaders) {
        if (StillMissing.count(path)) {
            EXPECT_FALSE(engine::Resources::Exists(path)) << path << " is registered now: take it off StillMissing";
            continue;
        }
        EXPECT_TRUE(engine::Resources::Exists(path))
            << path << " is loaded by " << *files.begin() << " but nothing registers it";
    }
    for (const std::string& path : StillMissing) {
        EXPECT_TRUE(loaders.count(path)) << path << " is loaded nowhere any more: take it off StillMissing";
    }
    engine::Resources::ResetForTests();
}

}  // namespace
