// Damages every shipped asset file in turn (deleted, emptied, cut in half, random bytes, replaced
// by a named pipe nobody writes to or by a link to /dev/zero), then
// tours every screen: the game must not crash, and each screen entered must be left again by its
// way back. A game that refuses to start, with a message and exit code 1, is a fair answer to a
// broken installation; a crash, a sanitizer report, a hang or a screen that traps is not.
//
//   damaged_assets --exe build/huemind --assets build/assets --kind half [--shard 0/4]

#include "child_process.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Bytes = std::string;

void writeBytes(const fs::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// One table of damage kinds: each puts its damaged file where `file` was (holding `original`).
struct Damage {
    const char* name;
    std::function<void(const fs::path& file, const Bytes& original, std::mt19937&)> apply;
};

const std::vector<Damage>& damages() {
    static const std::vector<Damage> all = {
        {"delete", [](const fs::path& f, const Bytes&, std::mt19937&) { fs::remove(f); }},
        {"empty", [](const fs::path& f, const Bytes&, std::mt19937&) { writeBytes(f, {}); }},
        {"half", [](const fs::path& f, const Bytes& b,
                    std::mt19937&) { writeBytes(f, b.substr(0, b.size() / 2)); }},
        {"random",
         [](const fs::path& f, const Bytes& b, std::mt19937& random) {
             Bytes out(b.size(), '\0');
             for (char& c : out)
                 c = char(random() & 0xff);
             writeBytes(f, out);
         }},
        // Opened as a file, a pipe waits for a writer that never comes.
        {"fifo",
         [](const fs::path& f, const Bytes&, std::mt19937&) {
             fs::remove(f);
             if (::mkfifo(f.c_str(), 0644) != 0)
                 std::perror("mkfifo");
         }},
        // Read as a file, it never ends.
        {"zero",
         [](const fs::path& f, const Bytes&, std::mt19937&) {
             fs::remove(f);
             fs::create_symlink("/dev/zero", f);
         }},
    };
    return all;
}

Bytes readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void collect(const json& node, std::vector<const json*>& out) {
    out.push_back(&node);
    if (node.contains("children"))
        for (const json& child : node["children"])
            collect(child, out);
}

// The button to press: by tag, or (tag 0) the top-right one, which is every screen's way back.
const json* button(const json& screen, int tag) {
    std::vector<const json*> all;
    collect(screen["scene"], all);
    const json* best = nullptr;
    double bestScore = -1e30;
    for (const json* n : all) {
        if ((*n)["type"].get<std::string>().rfind("MenuItem", 0) != 0)
            continue;
        if (tag != 0) {
            if ((*n)["tag"] == tag)
                return n;
            continue;
        }
        const json& b = (*n)["bounds"];
        double score = b[0].get<double>() + b[1].get<double>();
        if (score > bestScore) {
            bestScore = score;
            best = n;
        }
    }
    return best;
}

std::string top(const json& screen) {
    return screen["stack"].empty() ? "" : screen["stack"].back().get<std::string>();
}

// The tour: from the first screen into each screen and back out of it.
struct Step {
    const char* from; // where the step starts
    int press;        // the button: a tag, or 0 for the way back
    bool waitFirst;   // wait out a round's start (memorise phase, count-down) before pressing
    const char* to;   // where it must lead
};

const std::vector<Step>& tour() {
    static const std::vector<Step> steps = {
        {"StartScene", 161, false, "HuemindMainScene"},
        {"HuemindMainScene", 4, false, "HuemindHelpScene"},
        {"HuemindHelpScene", 0, false, "HuemindMainScene"},
        {"HuemindMainScene", 1, false, "HuemindGameScene"},
        {"HuemindGameScene", 100, true, "HuemindResultScene"},
        {"HuemindResultScene", 0, false, "HuemindGameScene"},
        {"HuemindGameScene", 0, false, "HuemindMainScene"},
        {"HuemindMainScene", 0, false, "StartScene"},
        {"StartScene", 160, false, "ChanllegeTypeScene"},
        {"ChanllegeTypeScene", 0, true, "ChanllegeTypeScene"}, // the give-up prompt
        {"ChanllegeTypeScene", 134, false, "StartScene"},
        {"StartScene", 162, false, "HuemindSettingScene"},
        {"HuemindSettingScene", 0, false, "StartScene"},
    };
    return steps;
}

// Empty when all went well, else what went wrong.
std::string play(const std::string& exe, const fs::path& assets, const fs::path& store) {
    ChildProcess game({exe, "--headless", "--assets", assets.string(), "--store", store.string(),
                       "--script", "-"});
    auto dump = [&]() -> std::optional<json> {
        game.write("dump\n");
        auto line = game.readLine(300000);
        if (!line)
            return std::nullopt;
        return json::parse(*line);
    };
    game.write("wait 3\n");
    auto screen = dump();
    std::string problem;
    if (!screen) {
        int code = game.wait(300000);
        if (code == 1 && !game.err().empty())
            return {}; // refused to start, and said why
        problem = "did not start (exit " + std::to_string(code) + ")";
    }
    const auto& steps = tour();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (!problem.empty())
            break;
        if (top(*screen) != step.from) {
            problem = std::string("expected ") + step.from + ", found " + top(*screen);
            break;
        }
        if (step.waitFirst)
            game.write("wait 4.5\n");
        // Filling starts with a touch on a piece; only then may a round be done.
        // Without the sprite sheet there are no pieces, so no round to be done: its result and
        // the way back from there are left out; the round's own way back is still toured.
        if (step.waitFirst && step.press == 100) {
            std::vector<const json*> all;
            collect((*screen)["scene"], all);
            auto piece = std::find_if(all.begin(), all.end(), [](const json* n) {
                return (*n)["type"] == "ShapeSprite" && (*n)["tapPoint"].is_array();
            });
            if (piece == all.end()) {
                ++i;
                continue;
            }
            char tap[96];
            std::snprintf(tap, sizeof tap, "tap %.3f %.3f\n",
                          (**piece)["tapPoint"][0].get<double>(),
                          (**piece)["tapPoint"][1].get<double>());
            game.write(tap);
        }
        const json* target = button(*screen, step.press);
        if (!target) {
            problem = std::string("no button to press on ") + step.from;
            break;
        }
        const json& b = (*target)["bounds"];
        char tap[96];
        std::snprintf(tap, sizeof tap, "tap %.3f %.3f\nwait 0.8\n",
                      b[0].get<double>() + b[2].get<double>() / 2,
                      b[1].get<double>() + b[3].get<double>() / 2);
        game.write(tap);
        screen = dump();
        if (!screen) {
            problem = std::string("stopped answering after leaving ") + step.from;
            break;
        }
        // A screen without a round running leaves without asking first: the dialog is skipped.
        if (top(*screen) != step.to && i + 1 < steps.size() && steps[i + 1].from == step.to &&
            top(*screen) == steps[i + 1].to) {
            ++i;
            continue;
        }
        if (top(*screen) != step.to)
            problem = std::string("trapped: ") + step.from + " did not lead to " + step.to +
                      " (now " + top(*screen) + ")";
    }
    game.write("quit\n");
    int code = game.wait(300000);
    const std::string& err = game.err();
    if (problem.empty() && code != 0)
        problem = "exit " + std::to_string(code);
    if (err.find("runtime error") != std::string::npos ||
        err.find("Sanitizer") != std::string::npos)
        problem += " (sanitizer report)";
    if (!problem.empty() && code >= 128)
        problem += "\n" + err.substr(err.size() > 4000 ? err.size() - 4000 : 0);
    return problem;
}

} // namespace

int main(int argc, char** argv) {
    std::string exe, assets, kind = "all";
    int shard = 0, shards = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--exe")
            exe = value;
        else if (flag == "--assets")
            assets = value;
        else if (flag == "--kind")
            kind = value;
        else if (flag == "--shard")
            std::sscanf(value.c_str(), "%d/%d", &shard, &shards);
    }
    if (exe.empty() || assets.empty() || shards < 1) {
        std::fprintf(stderr, "usage: damaged_assets --exe GAME --assets DIR "
                             "[--kind delete|empty|half|random|fifo|zero|all] [--shard I/N]\n");
        return 2;
    }
    fs::path work = fs::temp_directory_path() / ("huemind-damaged-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(assets, work / "assets", fs::copy_options::recursive);
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(work / "assets"))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    std::mt19937 random(11);
    int runs = 0, failures = 0;
    for (const Damage& damage : damages()) {
        if (kind != "all" && kind != damage.name)
            continue;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (int(i % shards) != shard)
                continue;
            const fs::path& file = files[i];
            Bytes original = readBytes(file);
            damage.apply(file, original, random);
            fs::remove_all(work / "data");
            std::string problem = play(exe, work / "assets", work / "data" / "store");
            fs::remove(file); // not written through: it may be a pipe or a link
            writeBytes(file, original);
            ++runs;
            if (!problem.empty()) {
                ++failures;
                std::printf("%s %s: %s\n", damage.name, fs::relative(file, work / "assets").c_str(),
                            problem.c_str());
            }
        }
    }
    fs::remove_all(work);
    std::printf("%d damaged installations toured, %d failed\n", runs, failures);
    return failures == 0 ? 0 : 1;
}
