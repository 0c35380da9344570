'use strict';
// The game's 640x480 picture on the page, filling the room it has as the desktop game's
// window does: as large as fits with its shape kept, centred between black bars; first
// enlarged by the largest whole factor that fits (every game pixel a block of factor x
// factor, nearest neighbour), then smoothly (bilinear) the rest of the way, so every game
// pixel comes out equally wide at any size. At an exact whole factor the game's canvas is
// shown as it is, enlarged by the browser with `image-rendering: pixelated`; at any other
// size a second canvas of the screen's own pixels shows the picture, copied after every
// display frame in which the game drew.
//
// Other page code may keep room for itself around the picture: Brellimar.pictureRoom(w, h)
// (in CSS pixels of the stage) returns the rectangle the picture may fill and where in it
// the picture sits ({x, y, w, h, alignY: 'top' | 'middle'}). Brellimar.layout() lays the
// page out again; Brellimar.picture says how the picture is shown (for the tests).
(function () {
  const B = window.Brellimar = window.Brellimar || {};
  const width = 640, height = 480;
  const stage = document.getElementById('stage');
  const game = document.getElementById('canvas');
  const cover = document.getElementById('cover');
  const screen = document.createElement('canvas');
  screen.id = 'screen';
  stage.insertBefore(screen, cover);
  const enlarged = document.createElement('canvas');  // the whole-factor step, never shown
  for (const c of [game, screen, cover]) {
    c.style.position = 'absolute';
    c.style.left = c.style.top = '0';
  }
  screen.style.display = 'none';
  cover.style.imageRendering = 'auto';  // the start screen's letters are smoothed

  // Where a width x height picture goes on a w x h area (device pixels): as large as fits
  // with its shape kept, centred; the rectangle SDL's logical size gives on the desktop.
  function letterbox(w, h) {
    const wanted = width / height, real = w / h;
    if (Math.abs(wanted - real) < 0.0001) return { x: 0, y: 0, w, h };
    if (wanted > real) {
      const shownH = Math.floor(height * (w / width));
      return { x: 0, y: Math.floor((h - shownH) / 2), w, h: shownH };
    }
    const shownW = Math.floor(width * (h / height));
    return { x: Math.floor((w - shownW) / 2), y: 0, w: shownW, h };
  }

  let plan = null;      // the picture's place and scaling, in device pixels
  let copiedPass = -1;  // the game pass last copied onto the screen canvas

  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const sw = stage.clientWidth, sh = stage.clientHeight;
    const room = B.pictureRoom ? B.pictureRoom(sw, sh) : { x: 0, y: 0, w: sw, h: sh, alignY: 'middle' };
    const area = { x: Math.round(room.x * ratio), y: Math.round(room.y * ratio),
      w: Math.max(1, Math.floor(room.w * ratio)), h: Math.max(1, Math.floor(room.h * ratio)) };
    const box = letterbox(area.w, area.h);
    if (room.alignY === 'top') box.y = 0;
    const factor = Math.max(1, Math.min(Math.floor(box.w / width), Math.floor(box.h / height)));
    const whole = box.w === factor * width && box.h === factor * height;
    plan = { x: area.x + box.x, y: area.y + box.y, w: box.w, h: box.h, factor, whole, ratio };
    B.picture = { x: plan.x / ratio, y: plan.y / ratio, width: plan.w / ratio, height: plan.h / ratio,
      deviceWidth: plan.w, deviceHeight: plan.h, factor, mode: whole ? 'whole' : 'smooth' };
    for (const c of [game, screen, cover]) {
      c.style.left = (plan.x / ratio) + 'px';
      c.style.top = (plan.y / ratio) + 'px';
      c.style.width = (plan.w / ratio) + 'px';
      c.style.height = (plan.h / ratio) + 'px';
    }
    if (!whole) {
      if (screen.width !== plan.w || screen.height !== plan.h) {
        screen.width = plan.w;
        screen.height = plan.h;
      }
      if (factor > 1 && enlarged.width !== factor * width) {
        enlarged.width = factor * width;
        enlarged.height = factor * height;
      }
    }
    screen.style.display = whole ? 'none' : 'block';
    game.style.visibility = whole ? 'visible' : 'hidden';
    copiedPass = -1;
    if (B.onLayout) B.onLayout(plan);
    copy();
  }

  // The game's latest picture onto the screen canvas, in the two steps.
  function copy() {
    // Nothing to copy before the game's runtime is up (its script may have run already).
    if (!plan || plan.whole || !window.Module || !Module.calledRun) return;
    if (game.width === 0 || game.height === 0) return;  // the game's window has closed
    const pass = Module._brellimar_passes();
    if (pass === copiedPass || pass < 1) return;
    copiedPass = pass;
    let source = game;
    if (plan.factor > 1) {
      const e = enlarged.getContext('2d');
      e.imageSmoothingEnabled = false;
      e.drawImage(game, 0, 0, enlarged.width, enlarged.height);
      source = enlarged;
    }
    const g = screen.getContext('2d');
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = 'low';  // bilinear, as the desktop's linear scaling
    g.drawImage(source, 0, 0, plan.w, plan.h);
  }

  // After every display frame of the game's loop (the game draws inside it: a WebGL canvas
  // still holds the picture only until the frame ends).
  if (window.Module) Module.postMainLoop = copy;
  B.layout = layout;
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  layout();
})();
