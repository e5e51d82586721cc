// The store's "files" in the browser's storage (localStorage, through web/page.js): one key a
// path, holding the file's text. Setting a key replaces it whole, so a write is never torn, and
// it is kept when the call returns. When the page has no storage (private mode, storage turned
// off, quota full) the page says so once on the console; reads then find nothing and writes fail,
// and the store keeps its values in memory.

#include "engine/assets/FileStorage.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <emscripten/emscripten.h>

namespace {

// The key's text in memory the caller frees; null when there is none or storage is unavailable.
// JavaScript, which the C++ formatter would mangle.
// clang-format off
EM_JS(char*, pageStorageRead, (const char* key), {
    const text = Module.engineStorage.read(UTF8ToString(key));
    if (typeof text !== 'string')
        return 0;
    const size = lengthBytesUTF8(text) + 1;
    const pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    return pointer;
});

EM_JS(int, pageStorageWrite, (const char* key, const char* text, int length), {
    return Module.engineStorage.write(UTF8ToString(key), UTF8ToString(text, length)) ? 1 : 0;
});
// clang-format on

} // namespace

namespace engine {

namespace {

class WebFileStorage : public FileStorage {
public:
    StoredFile read(const std::string& path) override {
        StoredFile file;
        char* text = pageStorageRead(path.c_str());
        if (!text)
            return file; // Missing
        file.status = StoredFile::Status::Found;
        for (const char* c = text; *c; ++c)
            file.bytes.push_back(static_cast<uint8_t>(*c));
        std::free(text);
        return file;
    }

    bool replace(const std::string& path, std::string_view content, bool keepBackup) override {
        if (keepBackup) {
            StoredFile old = read(path);
            if (old.status == StoredFile::Status::Found &&
                !write(backupPathOf(path),
                       {reinterpret_cast<const char*>(old.bytes.data()), old.bytes.size()}))
                return false;
        }
        return write(path, content);
    }

private:
    static bool write(const std::string& key, std::string_view content) {
        std::string text(content); // the page reads it up to its length; no terminator needed
        if (pageStorageWrite(key.c_str(), text.data(), static_cast<int>(text.size())))
            return true;
        logf("store: the browser's storage refused '%s'", key.c_str());
        return false;
    }
};

} // namespace

FileStorage& platformFileStorage() {
    static WebFileStorage storage;
    return storage;
}

} // namespace engine
