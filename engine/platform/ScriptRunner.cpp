#include "engine/platform/ScriptRunner.h"

#include "engine/app/Director.h"
#include "engine/platform/Dump.h"

#include <istream>
#include <ostream>

namespace engine {

ScriptRunner::ScriptRunner(FrameLoop& loop, std::ostream& out, std::ostream& err)
    : loop_(loop), out_(out), err_(err) {}

int ScriptRunner::run(std::istream& in) {
    std::string text;
    long long lineNumber = 0;
    while (!loop_.finished() && std::getline(in, text)) {
        ++lineNumber;
        ScriptLine line = parseScriptLine(text);
        if (!line.error.empty()) {
            err_ << "script line " << lineNumber << " \"" << text << "\": " << line.error
                 << std::endl;
            return kExitBadScript;
        }
        if (line.command && !execute(*line.command, lineNumber))
            break;
    }
    return shotFailed_ ? kExitFailed : kExitOk;
}

bool ScriptRunner::frames(long long count) {
    for (long long i = 0; i < count && !loop_.finished(); ++i)
        loop_.runFrame();
    return !loop_.finished();
}

bool ScriptRunner::execute(const ScriptCommand& command, long long lineNumber) {
    Director& director = Director::instance();
    using Kind = ScriptCommand::Kind;
    // Every delivered touch or key is followed by one frame, so its effect shows before the
    // next command, as it would between two frames of a real device.
    auto touch = [&](TouchPhase phase) {
        director.handleTouchInDesign(phase, command.point);
        return frames(1);
    };
    auto key = [&](bool pressed) {
        director.handleKey(KeyCode::Back, pressed);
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
    case Kind::KeyBack:
        return key(true) && key(false);
    // The life-cycle signals act at once (they stop or start the frame loop); no frame follows.
    case Kind::Background:
        loop_.app().applicationDidEnterBackground();
        return !loop_.finished();
    case Kind::Foreground:
        loop_.app().applicationWillEnterForeground();
        return !loop_.finished();
    case Kind::Dump:
        out_ << dumpLine(director) << std::endl;
        return true;
    case Kind::Shot:
        // A file that cannot be written is not a malformed line: say so, go on, fail at the end.
        if (!savePng(loop_.currentFrame(), command.file)) {
            err_ << "script line " << lineNumber << ": shot: cannot write '" << command.file << "'"
                 << std::endl;
            shotFailed_ = true;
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
