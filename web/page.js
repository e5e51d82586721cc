// The page's side of Huemind. It lays out the canvas, turns pointer, key and visibility events
// into the game's input, runs one game frame per display frame while the page is visible and
// anything on the screen moves (none while it stands still) and puts the regions the game redrew
// onto the canvas. The game itself is huemind.js / huemind.wasm (engine/platform/web), which
// keeps its store in localStorage itself.
//
// window.huemind is what tests and benchmarks use: dump() is the JSON line a script's `dump`
// prints, toPage(x, y) the page position of a design point. A page opened with `?script` takes
// no input and runs no frames of its own; runScript(text) plays a script on the virtual clock,
// readFile(name) gives back what its `shot` lines wrote.
'use strict';

const huemindPage = (() => {
  const canvas = document.getElementById('game');
  const context = canvas.getContext('2d', { alpha: false });
  const rotateHint = document.getElementById('rotate');
  const scripted = new URLSearchParams(location.search).has('script');
  const Phase = { began: 0, moved: 1, ended: 2, cancelled: 3 };

  let game = null; // the running module
  let surface = { width: 1, height: 1 }; // the canvas's backing store size, as the game knows it
  let frameRequest = 0;
  let wakeTimer = 0; // while no frames are asked for: the timer for the next due one
  let nextFrameDue = 0;
  let framesRun = 0; // game frames the page has run
  let finished = false;
  let activePointer = null; // the one pointer that is the game's touch
  let markReady;
  const ready = new Promise((resolve) => { markReady = resolve; });
  let workerRegistered = false;
  // Milestones of the start in the page's performance timeline (bench/web_budgets.mjs reads them).
  const milestone = (name) => performance.mark && performance.mark(`huemind:${name}`);

  // Calls `use` with `text` as a C string in `module`'s memory, freed after the call.
  function withCString(module, text, use) {
    const size = module.lengthBytesUTF8(text) + 1;
    const pointer = module._malloc(size);
    module.stringToUTF8(text, pointer, size);
    try {
      return use(pointer);
    } finally {
      module._free(pointer);
    }
  }

  // The game's code, compiled from the moment this script runs (index.html has asked for the
  // file already), not only once huemind.js has arrived and run. The browser keeps the compiled
  // code with the offline copy, so a later visit only loads it.
  function compileGame() {
    const url = 'huemind.wasm';
    const whole = () => fetch(url, { credentials: 'same-origin' }).then((response) => {
      if (!response.ok)
        throw new Error(`${url}: HTTP ${response.status}`);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes));
    if (typeof WebAssembly !== 'object')
      return Promise.reject(new Error('this browser has no WebAssembly'));
    if (typeof WebAssembly.compileStreaming !== 'function')
      return whole();
    // A host that serves the file as another type than application/wasm refuses streaming.
    return WebAssembly.compileStreaming(fetch(url, { credentials: 'same-origin' })).catch(whole);
  }
  const gameCode = compileGame();
  gameCode.then(() => milestone('compiled'), () => {}); // a failure is said by start()
  // The game's files, fetched at once too and handed to the module whole, so that they are in
  // its file system before main runs. Without them (a failed fetch) the module fetches the file
  // itself and says what went wrong.
  const gameFiles = fetch('huemind.data', { credentials: 'same-origin' })
    .then((response) => (response.ok ? response.arrayBuffer() : null))
    .catch(() => null);
  gameFiles.then(() => milestone('files'));

  // --- layout -----------------------------------------------------------------------------------
  // The canvas fills the window. In portrait the game keeps the landscape shape of the screen,
  // letterboxed across its width, with a hint to turn the phone.
  function layout() {
    const viewWidth = window.innerWidth, viewHeight = window.innerHeight;
    const portrait = viewHeight > viewWidth;
    const cssWidth = viewWidth;
    const cssHeight = portrait ? Math.floor((viewWidth * viewWidth) / viewHeight) : viewHeight;
    const top = portrait ? Math.floor((viewHeight - cssHeight) / 3) : 0;
    canvas.style.left = '0px';
    canvas.style.top = `${top}px`;
    canvas.style.width = `${cssWidth}px`;
    canvas.style.height = `${cssHeight}px`;
    rotateHint.hidden = !portrait;
    rotateHint.style.top = `${top + cssHeight}px`;

    const scale = window.devicePixelRatio || 1;
    const width = Math.round(cssWidth * scale), height = Math.round(cssHeight * scale);
    if (width === surface.width && height === surface.height)
      return;
    // The game refuses a size without area (and says so); the last good size stays in use.
    if (game)
      game._engine_resize(width, height);
    if (width > 0 && height > 0)
      surface = { width, height };
  }

  function watchLayout() {
    window.addEventListener('resize', layout);
    window.addEventListener('orientationchange', layout);
    // A change of devicePixelRatio (zoom, another screen) fires no resize on every browser.
    const watchScale = () => {
      const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
      query.addEventListener('change', () => { layout(); watchScale(); }, { once: true });
    };
    watchScale();
  }

  // --- drawing ----------------------------------------------------------------------------------
  // Called by the game with the frame's bytes and the rectangle it redrew.
  function present(module, pointer, width, height, x, y, w, h) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width; // clears the canvas: the whole frame goes up
      canvas.height = height;
      x = 0; y = 0; w = width; h = height;
    }
    const pixels = new Uint8ClampedArray(module.HEAPU8.buffer, pointer, width * height * 4);
    context.putImageData(new ImageData(pixels, width, height), 0, 0, x, y, w, h);
  }

  // --- the game's log ---------------------------------------------------------------------------
  // Routine lines go to the console together: a frame that drops a figure writes a line for each
  // of its pieces, hundreds at once, and every console call costs far more than its text. They
  // go out at the end of the frame (or of whatever else made them), and before any warning, so
  // the console keeps their order.
  let routineLines = [];
  function flushLines() {
    if (!routineLines.length)
      return;
    const lines = routineLines;
    routineLines = [];
    console.log(lines.join('\n'));
  }
  function printLine(text) {
    if (!routineLines.length)
      queueMicrotask(flushLines);
    routineLines.push(text);
  }
  function printWarning(text) {
    flushLines();
    console.warn(text);
  }

  // --- input ------------------------------------------------------------------------------------
  function surfacePoint(event) {
    const rect = canvas.getBoundingClientRect();
    return [(event.clientX - rect.left) * (surface.width / (rect.width || 1)),
            (event.clientY - rect.top) * (surface.height / (rect.height || 1))];
  }

  function touch(phase, event) {
    const [x, y] = surfacePoint(event);
    game._engine_touch(phase, x, y);
  }

  function cancelTouch() {
    if (activePointer === null)
      return;
    activePointer = null;
    game._engine_touch(Phase.cancelled, 0, 0);
  }

  function listen() {
    // The first finger (or the left mouse button) is the game's one touch; further fingers are
    // ignored until it lifts.
    canvas.addEventListener('pointerdown', (event) => {
      if (finished || activePointer !== null || (event.pointerType === 'mouse' && event.button !== 0))
        return;
      event.preventDefault();
      activePointer = event.pointerId;
      try {
        canvas.setPointerCapture(event.pointerId);
      } catch (error) { /* the pointer is already gone: its up or cancel follows */ }
      canvas.focus({ preventScroll: true });
      touch(Phase.began, event);
    });
    canvas.addEventListener('pointermove', (event) => {
      if (event.pointerId === activePointer)
        touch(Phase.moved, event);
    });
    canvas.addEventListener('pointerup', (event) => {
      if (event.pointerId !== activePointer)
        return;
      activePointer = null;
      touch(Phase.ended, event);
    });
    const cancel = (event) => {
      if (event.pointerId === activePointer)
        cancelTouch();
    };
    canvas.addEventListener('pointercancel', cancel);
    canvas.addEventListener('lostpointercapture', cancel);
    window.addEventListener('blur', cancelTouch);
    // No menu on a long press, no page gestures.
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    document.addEventListener('touchmove', (event) => event.preventDefault(), { passive: false });
    document.addEventListener('gesturestart', (event) => event.preventDefault());

    // The game's keys by the names the engine reads (engine/input/KeyNames.h). Escape and
    // Backspace stand for the back key; the browser's own back stays the browser's.
    const keyNames = {
      Escape: 'back', Backspace: 'back', ArrowLeft: 'left', ArrowRight: 'right',
      ArrowUp: 'up', ArrowDown: 'down', PageUp: 'pageup', PageDown: 'pagedown', Home: 'home',
      End: 'end', Enter: 'enter', ' ': 'space', 1: '1', 2: '2', 3: '3', 4: '4', 5: '5',
      d: 'd', D: 'd',
    };
    const repeating = new Set(['tab', 'shift+tab', 'left', 'right', 'up', 'down', 'pageup',
      'pagedown']);
    const keyName = (event) => {
      if (event.altKey || event.ctrlKey || event.metaKey)
        return null; // the browser's and the system's shortcuts stay theirs
      if (event.key === 'Tab')
        return event.shiftKey ? 'shift+tab' : 'tab';
      return keyNames[event.key] || null;
    };
    const key = (pressed) => (event) => {
      const name = keyName(event);
      if (!name)
        return;
      event.preventDefault();
      if (finished || (event.repeat && !repeating.has(name)))
        return;
      withCString(game, name, (pointer) => game._engine_key(pointer, pressed ? 1 : 0));
    };
    window.addEventListener('keydown', key(true));
    window.addEventListener('keyup', key(false));

    // The system's reduced-motion setting as it changes; the game reads it itself at its start.
    const motion = window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)');
    if (motion && motion.addEventListener)
      motion.addEventListener('change', () => {
        if (finished)
          return;
        game._engine_reduced_motion(motion.matches ? 1 : 0);
        wake(); // no host event: a still screen would not look again by itself
      });

    // Hidden is the background: the game stops and no frame runs until the page shows again.
    document.addEventListener('visibilitychange', () => {
      if (finished)
        return;
      if (document.visibilityState === 'hidden') {
        cancelTouch();
        game._engine_visibility(0);
        stopFrames();
      } else {
        game._engine_visibility(1);
        startFrames();
      }
    });
  }

  // --- frames -----------------------------------------------------------------------------------
  // One game frame per game interval: a faster display skips callbacks, and after a long pause
  // (a slow frame, a busy machine) the game goes on from now instead of racing to catch up.
  // While nothing moves the game says when its next frame is due: the page stops asking for
  // animation frames and sets a timer for then (none when nothing waits on time). Every event the
  // game is given asks for frames again (wake, called by the game).
  function onAnimationFrame(now) {
    frameRequest = requestAnimationFrame(onAnimationFrame);
    const interval = Math.max(1, 1000 * game._engine_frame_interval());
    if (nextFrameDue === 0 || now - nextFrameDue > 4 * interval)
      nextFrameDue = now;
    if (now < nextFrameDue - 1)
      return;
    nextFrameDue += interval;
    ++framesRun;
    const running = game._engine_frame();
    flushLines();
    if (!running) {
      end();
      return;
    }
    const idle = game._engine_idle_seconds();
    if (idle > 0) {
      registerWorker();
      warmUp();
      stopFrames();
      // A little early: the animation frame after the timer runs the due frame.
      if (Number.isFinite(idle))
        wakeTimer = setTimeout(wake, Math.max(0, 1000 * idle - interval / 2));
    }
  }

  // `now`: the first frame runs at once instead of at the next display frame, and the one after
  // it runs at that display frame.
  function startFrames(now = false) {
    clearTimeout(wakeTimer);
    wakeTimer = 0;
    if (frameRequest || finished)
      return;
    nextFrameDue = 0;
    if (now) {
      onAnimationFrame(performance.now());
      nextFrameDue = 0;
      milestone('first-frame');
      return;
    }
    frameRequest = requestAnimationFrame(onAnimationFrame);
  }

  function stopFrames() {
    cancelAnimationFrame(frameRequest);
    frameRequest = 0;
    clearTimeout(wakeTimer);
    wakeTimer = 0;
  }

  function wake() {
    if (game && !scripted && document.visibilityState !== 'hidden')
      startFrames();
  }

  // A page cannot close its tab: the game's exit stops it and offers a fresh start.
  function end() {
    finished = true;
    stopFrames();
    canvas.style.visibility = 'hidden';
    rotateHint.hidden = true;
    document.getElementById('ended').style.display = 'flex';
    document.getElementById('again').addEventListener('click', () => location.reload());
  }

  // The game's files came cut or mixed (a deploy caught half-way; the game said why): no game on
  // part of them, but a way to fetch them again.
  function packageBroken() {
    finished = true;
    canvas.style.visibility = 'hidden';
    rotateHint.hidden = true;
    document.getElementById('damaged').style.display = 'block';
    document.getElementById('reload').addEventListener('click', () => location.reload());
  }

  function fail(error) {
    console.error(`huemind: the game could not start: ${(error && error.message) || error}`);
    document.getElementById('problem').style.display = 'block';
  }

  // --- screen readers ---------------------------------------------------------------------------
  // The game reports what changed (engine/scene/Spoken.h): the focused control's name goes into
  // the canvas's description, and what is said into the live region, one line each.
  const focusedText = document.getElementById('focused');
  const spokenText = document.getElementById('spoken');
  function speak(changes) {
    if (typeof changes.focus === 'string')
      focusedText.textContent = changes.focus;
    if (!changes.say || !changes.say.length)
      return;
    spokenText.replaceChildren(...changes.say.map((line) => {
      const element = document.createElement('div');
      element.textContent = line;
      return element;
    }));
  }

  // --- warming the game's code -------------------------------------------------------------------
  // The browser compiles each of the game's functions on its first call, on this thread, so the
  // first visit to a screen pays for everything it calls for the first time (the tap into a
  // figure 20 ms on a slow phone, more than a frame's time). Once the game first stands still
  // (the start menu), a second instance of the same compiled module plays a short round on the
  // virtual clock, one frame at a time and only while the player's game stands still: the code
  // it compiles is the module's, shared by both instances, so the player's screens find it
  // compiled. It draws nowhere, says nothing, keeps no store (it plays as a first visit and
  // writes nowhere) and has memory of its own, dropped when the round ends. The player's game,
  // its pixels and its store are not touched.
  const Warm = { modes: 161, firstMode: 2, done: 100, challenge: 160, next: 131, colours: 120,
                 palette: 5 };
  let warming = null; // null before, then 'running', then 'done'

  function runScriptIn(module, script) {
    return withCString(module, script,
                       (pointer) => JSON.parse(module.UTF8ToString(module._engine_run_script(pointer))));
  }

  // Resolves when the player's game stands still (no frames asked for) and the page is shown;
  // fails once the game has ended, so that the round ends with it.
  function stillMoment() {
    return new Promise((resolve, reject) => {
      const look = () => {
        if (finished) {
          reject(new Error('the game ended'));
          return;
        }
        if (frameRequest || activePointer !== null || document.visibilityState === 'hidden')
          setTimeout(look, 100);
        else
          resolve();
      };
      setTimeout(look, 0);
    });
  }

  // The warm round: the modes, a memory figure painted, its result, back to the start, the
  // challenge's countdown, a figure painted and its dialog. Every step is bounded; a screen
  // that does not come ends the round early (it only warms less).
  async function playWarmRound(module) {
    const run = (line) => {
      const result = runScriptIn(module, line);
      if (result.code !== 0)
        throw new Error(`${line}: ${result.err.trim()}`);
    };
    const state = () => JSON.parse(module.UTF8ToString(module._engine_dump()));
    const nodes = (tree, match, found = []) => {
      if (match(tree))
        found.push(tree);
      for (const child of tree.children || [])
        nodes(child, match, found);
      return found;
    };
    const step = async (line) => {
      await stillMoment();
      run(line);
    };
    const tapAt = (x, y) => step(`tap ${x} ${y}`);
    const tapNode = (node) => tapAt(node.bounds[0] + node.bounds[2] / 2,
                                    node.bounds[1] + node.bounds[3] / 2);
    const tagged = (tag) => (tree) => nodes(tree, (n) => n.tag === tag && n.bounds).pop();
    const onScene = (type) => (s) => !s.transitioning && s.stack[s.stack.length - 1] === type;
    const until = async (test, frames, what) => {
      for (let frame = 0; frame <= frames; ++frame) {
        const now = state();
        if (test(now))
          return now;
        await step('frames 1');
      }
      throw new Error(`no ${what}`);
    };
    const tapTag = async (tag) => {
      const node = tagged(tag)(state().scene);
      if (!node)
        throw new Error(`no button ${tag}`);
      await tapNode(node);
    };
    const pieces = () => nodes(state().scene, (n) => n.type === 'ShapeSprite' && n.tapPoint);
    const same = (a, b) => a.every((v, i) => Math.abs(v - b[i]) < 1e-3);
    // Each piece its own colour, found by trying the palette's buttons in turn.
    const paint = async () => {
      for (const [index, piece] of pieces().entries()) {
        for (let colour = 0; colour < Warm.palette; ++colour) {
          const now = pieces()[index];
          if (!now || same(now.shapeColor, now.oriColor))
            break;
          await tapTag(Warm.colours + colour);
          await tapAt(...piece.tapPoint);
        }
      }
    };
    const menuButtons = (tree) => nodes(tree, (n) => typeof n.type === 'string' &&
                                                     n.type.startsWith('MenuItem') && n.bounds);
    const topRight = (tree) => menuButtons(tree).reduce((best, n) =>
      !best || n.bounds[0] + n.bounds[1] > best.bounds[0] + best.bounds[1] ? n : best, null);

    await until(onScene('StartScene'), 1200, 'start menu');
    await tapTag(Warm.modes);
    await until(onScene('HuemindMainScene'), 120, 'mode menu');
    await tapTag(Warm.firstMode);
    await until(onScene('HuemindGameScene'), 120, 'figure');
    const shown = pieces();
    if (shown.length)
      await tapAt(...shown[0].tapPoint); // the first touch clears the colours
    await paint();
    await tapTag(Warm.done);
    await until(onScene('HuemindResultScene'), 120, 'result screen');
    for (let hop = 0; hop < 4 && !onScene('StartScene')(state()); ++hop) {
      const now = await until((s) => !s.transitioning, 120, 'still screen');
      if (onScene('StartScene')(now))
        break;
      await tapNode(topRight(now.scene));
      await step('frames 30');
    }
    await until(onScene('StartScene'), 120, 'start menu again');
    await tapTag(Warm.challenge);
    await until((s) => !nodes(s.scene, (n) => n.type === 'ReadyGo').length &&
                       nodes(s.scene, (n) => n.type === 'TimerBar').length &&
                       pieces().every((p) => !same(p.shapeColor, p.oriColor)), 900, 'challenge');
    await paint();
    await until((s) => tagged(Warm.next)(s.scene), 120, 'dialog');
    await step('frames 40');
    await tapTag(Warm.next);
    await step('frames 30');
  }

  function warmUp() {
    if (warming || scripted || finished || typeof createEngineModule !== 'function')
      return;
    warming = 'running';
    const quiet = () => {};
    let failed;
    const failure = new Promise((resolve, reject) => { failed = reject; });
    const settings = {
      engineScripted: true,
      engineSurface: { ...surface }, // the player's size: the same draw paths
      enginePresent: quiet,
      engineWake: quiet,
      engineSpeak: quiet,
      enginePackageBroken: quiet,
      engineStorage: { read: () => null, write: () => 0, lock: () => 1,
                       setAside: () => ({ name: '', note: '', why: 'nothing is kept' }) },
      print: quiet,
      printErr: quiet,
      onAbort: (what) => failed(new Error(`the instance stopped: ${what}`)),
      instantiateWasm: (imports, receive) => {
        gameCode.then((code) => WebAssembly.instantiate(code, imports)
          .then((instance) => receive(instance, code))).catch(failed);
        return {};
      },
    };
    const started = performance.now();
    // The player's own fonts first: read and checked once, as a screen's first label would.
    stillMoment()
      .then(() => game._engine_warm_fonts())
      .then(stillMoment)
      .then(() => gameFiles)
      .then((files) => {
        if (!files)
          throw new Error('no game files');
        settings.getPreloadedPackage = () => files;
        return Promise.race([createEngineModule(settings), failure]);
      })
      .then(playWarmRound)
      .then(() => console.log(`huemind: code warmed in ${Math.round(performance.now() - started)} ms`),
            (error) => console.log(`huemind: code warming stopped early: ${(error && error.message) || error}`))
      .finally(() => {
        warming = 'done'; // nothing holds the instance now: its memory goes with it
      });
  }

  // --- start ------------------------------------------------------------------------------------
  // The offline copy: its install downloads every file again, so it waits until the game first
  // stands still (or a few seconds), rather than compete with the first load.
  function registerWorker() {
    if (workerRegistered)
      return;
    workerRegistered = true;
    if ('serviceWorker' in navigator && location.protocol !== 'file:') {
      navigator.serviceWorker.register('sw.js').catch((error) =>
        console.warn('huemind: no offline copy:', error));
    }
  }

  function start() {
    // An error before the game runs (its package cannot be fetched, say) would leave a blank page.
    const early = (event) => fail(event.error || event.message);
    window.addEventListener('error', early);
    ready.then(() => window.removeEventListener('error', early));
    layout();
    watchLayout();
    const settings = {
      engineScripted: scripted,
      engineSurface: surface,
      enginePresent: (...args) => present(settings, ...args),
      engineWake: () => wake(),
      enginePackageBroken: packageBroken,
      engineSpeak: speak,
      print: printLine,
      printErr: printWarning,
      onAbort: (what) => fail(what),
      onRuntimeInitialized: () => milestone('main'),
      // The code compiled above, instantiated with the module's imports.
      instantiateWasm: (imports, receive) => {
        gameCode.then((code) => WebAssembly.instantiate(code, imports)
          .then((instance) => receive(instance, code)))
          .catch(fail);
        return {}; // the exports come through receive
      },
    };
    if (typeof createEngineModule !== 'function') {
      fail('huemind.js did not load');
      return;
    }
    gameFiles.then((files) => {
      if (files)
        settings.getPreloadedPackage = () => files;
      return createEngineModule(settings);
    }).then((module) => {
      milestone('started');
      game = module;
      layout(); // the window may have changed while the game loaded
      if (!scripted && !finished) {
        listen();
        if (document.visibilityState === 'hidden')
          game._engine_visibility(0);
        else
          startFrames(true); // the loading screen at once; its decodes from the next frame
      }
      markReady();
      // A scripted page runs no frames of its own, so never stands still by them.
      if (scripted)
        registerWorker();
      else
        setTimeout(registerWorker, 5000);
    }).catch(fail);
  }

  function text(pointer) {
    return game.UTF8ToString(pointer);
  }

  window.huemind = {
    ready,
    get version() { return game ? text(game._engine_version()) : undefined; },
    dump: () => text(game._engine_dump()),
    toPage(x, y) {
      const scale = game._engine_content_scale();
      const frameWidth = game._engine_frame_width(), frameHeight = game._engine_frame_height();
      const rect = canvas.getBoundingClientRect();
      return { x: rect.left + (x * scale * rect.width) / frameWidth,
               y: rect.top + ((frameHeight - y * scale) * rect.height) / frameHeight };
    },
    runScript: (script) => runScriptIn(game, script),
    // A file the game wrote (a script's `shot`), as base64; null when there is none.
    readFile(name) {
      let bytes;
      try {
        bytes = game.FS.readFile(name);
      } catch {
        return null;
      }
      let binary = '';
      for (let at = 0; at < bytes.length; at += 32768)
        binary += String.fromCharCode(...bytes.subarray(at, at + 32768));
      return btoa(binary);
    },
    copies: () => JSON.parse(text(game._engine_copies())),
    timeFullRedraws: (count) => game._engine_time_full_redraws(count),
    memoryBytes: () => game.HEAPU8.buffer.byteLength,
    heapInUse: () => game._engine_heap_in_use(),
    ended: () => finished,
    framesRun: () => framesRun,
    // True once the one-time warm-up of the game's code has ended (or will not run).
    warmedUp: () => warming === 'done' || scripted || finished,
  };

  return { start };
})();
