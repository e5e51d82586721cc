// The store's "files" in the browser's storage (localStorage, through WebStorage.js): one key a
// path, holding the file's text. Setting a key replaces it whole, so a write is never torn, and
// it is kept when the call returns. When the page has no storage (private mode, storage turned
// off) the page says so once on the console; reads then find nothing and writes fail, and the
// store keeps its values in memory. Tabs share the storage: a write runs under the store's
// cross-tab lock, which the page takes a moment after the write is asked for (see WebStorage.js).

#include "engine/assets/FileStorage.h"
#include "engine/assets/KeyValueStore.h"

#include <cstdlib>
#include <emscripten/emscripten.h>

namespace {

// The key's text as UTF-8 in memory the caller frees, its length in `length` (NULs included);
// null when there is none or storage is unavailable.
// JavaScript, which the C++ formatter would mangle.
// clang-format off
EM_JS(char*, pageStorageRead, (const char* key, int* length), {
    const text = Module.engineStorage.read(UTF8ToString(key));
    if (typeof text !== 'string')
        return 0;
    const bytes = new TextEncoder().encode(text);
    const pointer = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, pointer);
    HEAP32[length >> 2] = bytes.length;
    return pointer;
});

// 0 written, 1 storage unavailable, 2 storage full.
EM_JS(int, pageStorageWrite, (const char* key, const char* text, int length), {
    const content = new TextDecoder().decode(HEAPU8.subarray(text, text + length));
    return Module.engineStorage.write(UTF8ToString(key), content);
});

// "name\nnote\nwhy", in memory the caller frees.
EM_JS(char*, pageStorageSetAside, (const char* key, const char* base), {
    const kept = Module.engineStorage.setAside(UTF8ToString(key), UTF8ToString(base));
    const reply = [kept.name, kept.note, kept.why].join(String.fromCharCode(10));
    const size = lengthBytesUTF8(reply) + 1;
    const pointer = _malloc(size);
    stringToUTF8(reply, pointer, size);
    return pointer;
});

EM_JS(int, pageStorageLock, (const char* key), {
    return Module.engineStorage.lock(UTF8ToString(key));
});
// clang-format on

} // namespace

namespace engine {

namespace {

class WebFileStorage : public FileStorage {
public:
    StoredFile read(const std::string& path) override {
        StoredFile file;
        int length = 0;
        char* text = pageStorageRead(path.c_str(), &length);
        if (!text)
            return file; // Missing
        file.status = StoredFile::Status::Found;
        file.bytes.assign(text, text + length);
        std::free(text);
        return file;
    }

    bool replace(const std::string& path, std::string_view content, bool keepBackup,
                 std::string& why) override {
        if (keepBackup) {
            StoredFile old = read(path);
            if (old.status == StoredFile::Status::Found &&
                !write(backupPathOf(path),
                       {reinterpret_cast<const char*>(old.bytes.data()), old.bytes.size()}, why))
                return false;
        }
        return write(path, content, why);
    }

    // In the page, so that the copy is the stored string exactly, whatever it holds.
    std::string setAside(const std::string& path, std::string& why, std::string& note) override {
        char* reply = pageStorageSetAside(path.c_str(), damagedPathOf(path).c_str());
        std::string text = reply ? reply : "\n\nno reply from the page";
        std::free(reply);
        std::size_t first = text.find('\n'), second = text.find('\n', first + 1);
        std::string name = text.substr(0, first);
        note = text.substr(first + 1, second - first - 1);
        why = text.substr(second + 1);
        return name;
    }

    std::unique_ptr<FileLock> lock(const std::string& path) override {
        if (pageStorageLock(path.c_str()))
            return std::make_unique<FileLock>();
        return nullptr; // asked for: engine_store_retry writes once it is held
    }

private:
    static bool write(const std::string& key, std::string_view content, std::string& why) {
        int refused =
            pageStorageWrite(key.c_str(), content.data(), static_cast<int>(content.size()));
        if (refused == 0)
            return true;
        why = "the browser's storage " + std::string(refused == 2 ? "is full" : "refused") +
              " writing '" + key + "'";
        return false;
    }
};

} // namespace

FileStorage& platformFileStorage() {
    static WebFileStorage storage;
    return storage;
}

} // namespace engine

extern "C" {

// The page holds the store's cross-tab lock now: the writes that waited for it.
EMSCRIPTEN_KEEPALIVE void engine_store_retry() {
    engine::KeyValueStore::instance().flush();
}

// Another tab changed the store, or this one shows again: what it holds now.
EMSCRIPTEN_KEEPALIVE int engine_store_reload() {
    return engine::KeyValueStore::instance().reload() ? 1 : 0;
}

} // extern "C"
