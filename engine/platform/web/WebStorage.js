// The store's "files" in the browser's localStorage, for WebFileStorage.cpp (built into the
// module with --pre-js). Everything a stored text must keep exactly (a damaged one set aside,
// whatever it holds: NULs, lone surrogates) stays a string here and never goes through C.
//
// Tabs of one site share the storage: a write's read-modify-write runs while this tab holds the
// store's cross-tab lock (the Web Locks API), which is asked for when a write comes and granted a
// moment later; the module then writes what waited (engine_store_retry). Without that API the
// write goes ahead at once, and a change another tab makes (a storage event) is read again
// (engine_store_reload), which also puts back a best score the other tab lowered. A tab that
// shows again reads the store again too, so it shows what the others changed meanwhile.
//
// A module given a storage of its own (web/page.js's warm-up, which must keep nothing) uses that
// one: this one, its listeners and the browser's storage are then not touched at all.
'use strict';

Module.engineStorage = Module.engineStorage || (() => {
  // Damaged copies kept under one name, numbered as the desktop numbers its files: the oldest
  // under the name itself, then -2, -3. Only the last few stay, so copies never fill the quota.
  const KEPT_COPIES = 3;
  // What an excerpt keeps of a damaged text too large for the quota: its first code units.
  const EXCERPT_UNITS = 4096;

  let warned = false;
  const unavailable = (error) => {
    if (!warned) {
      warned = true;
      console.warn(`store: localStorage is unavailable (${(error && error.name) || error}); ` +
                   'the values are kept for this visit only');
    }
  };
  const full = (error) => error && (error.name === 'QuotaExceededError' || error.code === 22);

  function get(key) {
    try {
      return window.localStorage.getItem(key);
    } catch (error) {
      unavailable(error);
      return null;
    }
  }
  // Null when written; else the error.
  function set(key, text) {
    try {
      window.localStorage.setItem(key, text);
      return null;
    } catch (error) {
      if (!full(error))
        unavailable(error);
      return error || new Error('refused');
    }
  }
  function remove(key) {
    try {
      window.localStorage.removeItem(key);
    } catch (error) {
      unavailable(error);
    }
  }

  // CRC-32 of the text's UTF-16LE bytes, which name every code unit, lone surrogates too.
  let crcTable = null;
  function crc32(text) {
    if (!crcTable) {
      crcTable = new Int32Array(256);
      for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k)
          c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c;
      }
    }
    let crc = -1;
    for (let i = 0; i < text.length; ++i) {
      const unit = text.charCodeAt(i);
      crc = crcTable[(crc ^ unit) & 0xff] ^ (crc >>> 8);
      crc = crcTable[(crc ^ (unit >>> 8)) & 0xff] ^ (crc >>> 8);
    }
    return ((crc ^ -1) >>> 0).toString(16).padStart(8, '0');
  }

  // The name the next damaged copy takes: the first free one, else the oldest copy goes and the
  // others move down a name, so the newest is always the last.
  function nextAsideName(base) {
    const names = [base];
    for (let n = 2; n <= KEPT_COPIES; ++n)
      names.push(`${base}-${n}`);
    const free = names.find((name) => get(name) === null);
    if (free !== undefined)
      return free;
    remove(names[0]);
    for (let i = 1; i < names.length; ++i) {
      const text = get(names[i]);
      if (text === null || set(names[i - 1], text))
        return names[i - 1]; // could not move (the quota): this one's place is free now
      remove(names[i]);
    }
    return names[names.length - 1];
  }

  const held = new Set(); // keys whose cross-tab lock this tab holds now
  const asked = new Set(); // keys whose lock this tab waits for
  const watched = new Set(); // keys the module reads: another tab's change to one is read again
  let noLocks = !(navigator.locks && typeof navigator.locks.request === 'function');

  function holding(key, work) {
    held.add(key);
    try {
      work();
    } finally {
      held.delete(key);
    }
  }
  // Into the module, once it runs; an event that comes before (or after it stopped) is dropped.
  const call = (name) => {
    if (!Module.calledRun)
      return;
    try {
      Module[name]();
    } catch (error) {
      console.warn(`store: ${name} failed: ${(error && error.message) || error}`);
    }
  };
  const retry = () => call('_engine_store_retry');
  const reload = () => call('_engine_store_reload');

  window.addEventListener('storage', (event) => {
    if (event.key === null || watched.has(event.key))
      reload();
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible')
      reload();
  });
  // A tab closing before its lock came writes what waited without it: better than losing it.
  window.addEventListener('pagehide', () => {
    for (const key of asked)
      holding(key, retry);
  });

  return {
    // The stored text; null when there is none or storage cannot be read.
    read(key) {
      watched.add(key);
      return get(key);
    },
    // 0 written; 1 storage unavailable; 2 storage full.
    write(key, text) {
      const error = set(key, text);
      return error === null ? 0 : full(error) ? 2 : 1;
    },
    // Moves the text at `key` to the next damaged copy's name under `base`, as it is; when the
    // quota has no room for it, an excerpt goes there instead (its first code units, its length
    // and a checksum) so that the store can be written again. { name, note, why }: name empty
    // when nothing could be kept (why says why), note what the log should add.
    setAside(key, base) {
      const text = get(key);
      if (text === null)
        return { name: '', note: '', why: `'${key}' cannot be read` };
      const name = nextAsideName(base);
      const error = set(name, text);
      if (error === null) {
        remove(key);
        return { name, note: '', why: '' };
      }
      if (!full(error))
        return { name: '', note: '', why: `the browser's storage refused '${name}'` };
      const kept = text.slice(0, EXCERPT_UNITS);
      const excerpt = `excerpt of a damaged store: its first ${kept.length} of ${text.length} ` +
                      `UTF-16 code units; CRC-32 of all of them (UTF-16LE) ${crc32(text)}\n${kept}`;
      if (set(name, excerpt) !== null)
        return { name: '', note: '', why: `the browser's storage is full (${error.name})` };
      remove(key);
      return { name, note: `only its first ${kept.length} of ${text.length} characters, with ` +
                           'its length and checksum: the rest was dropped, as the browser\'s ' +
                           `storage has no room for the whole (${error.name})`, why: '' };
    },
    // 1 when this tab may read, change and write `key` now; 0 when it has asked for the lock,
    // and the module's waiting writes run once it is held.
    lock(key) {
      if (noLocks || held.has(key))
        return 1;
      if (!asked.has(key)) {
        asked.add(key);
        navigator.locks.request(key, () => {
          asked.delete(key);
          holding(key, retry);
        }).catch(() => { // no locks for this page after all (an opaque origin): without them
          noLocks = true;
          asked.delete(key);
          retry();
        });
      }
      return 0;
    },
  };
})();
