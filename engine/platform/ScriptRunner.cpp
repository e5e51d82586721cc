#include "engine/platform/ScriptRunner.h"

#include "engine/app/Director.h"
#include "engine/platform/Dump.h"

#include <istream>
#include <ostream>

namespace engine {

namespace {

// Longer lines are not commands: the limit keeps a script of endless bytes (no line breaks, say
// /dev/zero) from filling memory before the runner can say so.
constexpr std::size_t kMaxLineLength = 4096;

enum class LineRead { Line, End, TooLong, Failed };

// The next line without its break; reads no further than the limit.
LineRead readLine(std::istream& in, std::string& line) {
    line.clear();
    for (bool any = false;; any = true) {
        int c = in.get();
        if (c == std::char_traits<char>::eof())
            return in.bad() ? LineRead::Failed : any ? LineRead::Line : LineRead::End;
        if (c == '\n')
            return LineRead::Line;
        if (line.size() == kMaxLineLength)
            return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
}

// Editors may start a UTF-8 file with a byte-order mark; it is not part of the first command.
void skipByteOrderMark(std::string& line) {
    if (line.rfind("\xEF\xBB\xBF", 0) == 0)
        line.erase(0, 3);
}

} // namespace

ScriptRunner::ScriptRunner(FrameLoop& loop, std::ostream& out, std::ostream& err)
    : loop_(loop), out_(out), err_(err) {}

int ScriptRunner::run(std::istream& in) {
    std::string text;
    for (long long lineNumber = 1; !loop_.finished(); ++lineNumber) {
        LineRead read = readLine(in, text);
        if (read == LineRead::End)
            break;
        if (read == LineRead::Failed) {
            err_ << "script line " << lineNumber << ": the script cannot be read" << std::endl;
            return kExitBadScript;
        }
        if (read == LineRead::TooLong) {
            err_ << "script line " << lineNumber << " \"" << scriptExcerpt(text)
                 << "\": longer than " << kMaxLineLength << " bytes" << std::endl;
            return kExitBadScript;
        }
        if (lineNumber == 1)
            skipByteOrderMark(text);
        ScriptLine line = parseScriptLine(text);
        if (!line.error.empty()) {
            err_ << "script line " << lineNumber << " \"" << scriptExcerpt(text)
                 << "\": " << line.error << std::endl;
            return kExitBadScript;
        }
        if (line.command && !execute(*line.command, lineNumber))
            break;
    }
    return outputFailed_ ? kExitFailed : kExitOk;
}

bool ScriptRunner::frames(long long count) {
    for (long long i = 0; i < count && !loop_.finished(); ++i)
        loop_.runFrame();
    return !loop_.finished();
}

bool ScriptRunner::execute(const ScriptCommand& command, long long lineNumber) {
    Director& director = loop_.director();
    using Kind = ScriptCommand::Kind;
    // Every delivered touch or key is followed by one frame, so its effect shows before the
    // next command, as it would between two frames of a real device.
    auto touch = [&](TouchPhase phase) {
        director.handleTouchInDesign(phase, command.point);
        return frames(1);
    };
    auto key = [&](bool pressed) {
        director.handleKey(command.key, pressed);
        return frames(1);
    };
    switch (command.kind) {
    case Kind::Frames:
        return frames(command.frames);
    case Kind::Tap:
        return touch(TouchPhase::Began) && touch(TouchPhase::Ended);
    case Kind::Down:
        return touch(TouchPhase::Began);
    case Kind::Move:
        return touch(TouchPhase::Moved);
    case Kind::Up:
        return touch(TouchPhase::Ended);
    case Kind::Key:
        return key(true) && key(false);
    // The life-cycle signals act at once (they stop or start the frame loop); no frame follows.
    case Kind::Background:
        loop_.app().applicationDidEnterBackground();
        return !loop_.finished();
    case Kind::Foreground:
        loop_.app().applicationWillEnterForeground();
        return !loop_.finished();
    case Kind::Dump:
        // Like a shot: output that cannot be written is reported, and the run fails at the end.
        out_ << dumpLine(director) << std::endl;
        if (!out_) {
            err_ << "script line " << lineNumber << ": dump: cannot write the output" << std::endl;
            out_.clear();
            outputFailed_ = true;
        }
        return true;
    case Kind::Shot:
        // A file that cannot be written is not a malformed line: say so, go on, fail at the end.
        if (!savePng(loop_.currentFrame(), command.file)) {
            err_ << "script line " << lineNumber << ": shot: cannot write '" << command.file << "'"
                 << std::endl;
            outputFailed_ = true;
        }
        return true;
    // As a window resize arrives between two frames: the next frame shows the new size.
    case Kind::Resize:
        loop_.resizeSurface(command.width, command.height);
        return frames(1);
    case Kind::Quit:
        return false;
    }
    return true;
}

} // namespace engine
