'use strict';
// Touch controls around the picture: a direction pad (eight directions) and the buttons
// Z (fire), X (bomb), Left Shift (slow) and S (pause), plus Escape behind a question. A
// finger on a control holds its game key for as long as it stays there; a finger that
// slides across the pad changes the direction, one that slides from button to button
// changes the button; every finger counts, so moving, firing and slowing go together.
// The keys reach the game as its own keys (brellimar_page_key), beside the keyboard and
// the pads: menus work the same way, and a recording holds the game's keys as ever.
//
// Shown on a touch screen (and from the first touch anywhere); ?touch shows them anyway,
// ?touch=0 never. In portrait they sit under the picture, in landscape in the black bands
// either side of it (the picture gives up some width where the bands are too narrow).
(function () {
  const B = window.Brellimar = window.Brellimar || {};
  const params = new URLSearchParams(location.search);
  const stage = document.getElementById('stage');
  // The kit's scan codes of the game keys.
  const codes = { up: 200, down: 208, left: 203, right: 205, z: 44, x: 45, shift: 42, s: 31, escape: 1 };
  const margin = 8;

  const root = document.createElement('div');
  root.id = 'touch';
  root.hidden = true;
  root.innerHTML =
    '<div class="pad"><span class="arrow up"></span><span class="arrow right"></span>' +
    '<span class="arrow down"></span><span class="arrow left"></span><span class="knob"></span></div>' +
    '<div class="keys">' +
    '<div class="key small" data-key="escape">ESC</div>' +
    '<div class="key" data-key="shift">SHIFT<small>slow</small></div>' +
    '<div class="key" data-key="s">S<small>pause</small></div>' +
    '<div class="key" data-key="x">X<small>bomb</small></div>' +
    '<div class="key" data-key="z">Z<small>fire</small></div>' +
    '</div>' +
    '<div class="confirm" hidden><p>End the game?</p>' +
    '<button type="button" data-answer="yes">Yes</button><button type="button" data-answer="no">No</button></div>';
  stage.appendChild(root);
  const pad = root.querySelector('.pad');
  const keys = root.querySelector('.keys');
  const confirmBox = root.querySelector('.confirm');

  // --- showing the controls and making room for them ---
  let shown = false;
  function show(on) {
    if (shown === on) return;
    shown = on;
    root.hidden = !on;
    document.body.classList.toggle('touch', on);
    if (B.layout) B.layout();
  }
  function size(w, h) {
    const unit = Math.round(Math.max(48, Math.min(72, Math.min(w, h) * 0.16)));
    return { unit, pad: Math.round(unit * 2.3) };
  }
  B.pictureRoom = (w, h) => {
    if (!shown) return { x: 0, y: 0, w, h, alignY: 'middle' };
    const s = size(w, h);
    if (h > w) return { x: 0, y: 0, w, h: Math.max(h / 3, h - s.pad - 2 * margin), alignY: 'top' };
    const side = s.pad + 2 * margin;
    if ((w - h * 4 / 3) / 2 >= side) return { x: 0, y: 0, w, h, alignY: 'middle' };
    return { x: side, y: 0, w: Math.max(w / 3, w - 2 * side), h, alignY: 'middle' };
  };
  // The controls in the room the picture left: under it in portrait, beside it otherwise.
  B.onLayout = (plan) => {
    if (!shown) return;
    const w = stage.clientWidth, h = stage.clientHeight;
    const s = size(w, h);
    const pic = { x: plan.x / plan.ratio, y: plan.y / plan.ratio, w: plan.w / plan.ratio, h: plan.h / plan.ratio };
    root.style.setProperty('--unit', s.unit + 'px');
    root.style.setProperty('--pad', s.pad + 'px');
    const place = (el, x, y) => { el.style.left = Math.round(x) + 'px'; el.style.top = Math.round(y) + 'px'; };
    const keysW = 2 * s.unit + margin, keysH = 3 * s.unit + 2 * margin;
    if (h > w) {
      const top = pic.y + pic.h, room = h - top;
      place(pad, margin * 2, top + Math.max(margin, (room - s.pad) * 0.6));
      place(keys, w - keysW - margin * 2, top + Math.max(margin, (room - keysH) * 0.6));
    } else {
      const left = pic.x, right = w - pic.x - pic.w;
      place(pad, Math.max(0, (left - s.pad) / 2), Math.max(margin, h - s.pad - h * 0.12));
      place(keys, w - right + Math.max(0, (right - keysW) / 2), Math.max(margin, h - keysH - h * 0.08));
    }
  };

  // --- fingers and the keys they hold ---
  const fingers = new Map();  // pointer id -> {on: 'pad' | 'keys', keys: [names]}
  const sent = new Set();      // the keys the game was last told are held

  function padKeys(x, y) {
    const r = pad.getBoundingClientRect();
    const dx = x - (r.left + r.width / 2), dy = y - (r.top + r.height / 2);
    if (Math.hypot(dx, dy) < r.width * 0.12) return [];  // the centre: no direction
    // Eight sectors of 45 degrees, from the right going clockwise (y grows downwards).
    const sector = (Math.round(Math.atan2(dy, dx) / (Math.PI / 4)) + 8) % 8;
    return [['right'], ['right', 'down'], ['down'], ['down', 'left'], ['left'], ['left', 'up'],
      ['up'], ['up', 'right']][sector];
  }
  function keyAt(x, y) {
    const el = document.elementFromPoint(x, y);
    const key = el && el.closest && el.closest('#touch .key');
    return key && key.dataset.key !== 'escape' ? [key.dataset.key] : [];
  }

  function update() {
    const held = new Set();
    for (const f of fingers.values()) for (const k of f.keys) held.add(k);
    // Held keys reach the game once its runtime is up (a touch while it loads only asks for it).
    const press = window.Module && Module.calledRun && Module._brellimar_page_key;
    for (const name of Object.keys(codes)) {
      const now = held.has(name);
      if (now !== sent.has(name) && press) press(codes[name], now ? 1 : 0);
      if (now) sent.add(name); else sent.delete(name);
    }
    for (const el of root.querySelectorAll('[data-key]')) el.classList.toggle('held', held.has(el.dataset.key));
    for (const d of ['up', 'down', 'left', 'right']) pad.classList.toggle(d, held.has(d));
  }
  function follow(f, e) {
    f.keys = f.on === 'pad' ? padKeys(e.clientX, e.clientY) : keyAt(e.clientX, e.clientY);
  }

  root.addEventListener('pointerdown', (e) => {
    const onPad = e.target.closest('.pad');
    const key = e.target.closest('.key');
    if (!onPad && !key) return;
    e.preventDefault();
    if (key && key.dataset.key === 'escape') {
      confirmBox.hidden = false;
      return;
    }
    (onPad || key).setPointerCapture(e.pointerId);
    const f = { on: onPad ? 'pad' : 'keys', keys: [] };
    follow(f, e);
    fingers.set(e.pointerId, f);
    update();
  });
  root.addEventListener('pointermove', (e) => {
    const f = fingers.get(e.pointerId);
    if (!f) return;
    follow(f, e);
    update();
  });
  const lift = (e) => {
    if (!fingers.delete(e.pointerId)) return;
    update();
  };
  root.addEventListener('pointerup', lift);
  root.addEventListener('pointercancel', lift);
  root.addEventListener('lostpointercapture', lift);
  root.addEventListener('contextmenu', (e) => e.preventDefault());

  // Escape ends the game at once, so it asks first; Yes taps Escape for the game.
  confirmBox.addEventListener('click', (e) => {
    const answer = e.target.dataset && e.target.dataset.answer;
    if (!answer) return;
    confirmBox.hidden = true;
    if (answer === 'yes' && window.Module && Module.calledRun) {
      Module._brellimar_page_key(codes.escape, 1);
      Module._brellimar_page_key(codes.escape, 0);
    }
  });

  // A page that loses the focus or the screen lets go of every key it held.
  window.addEventListener('blur', () => { fingers.clear(); update(); });
  document.addEventListener('visibilitychange', () => { if (document.hidden) { fingers.clear(); update(); } });

  const wanted = params.get('touch');
  if (wanted !== '0') {
    if (wanted !== null || navigator.maxTouchPoints > 0 || matchMedia('(any-pointer: coarse)').matches) show(true);
    else window.addEventListener('touchstart', () => show(true), { once: true, capture: true, passive: true });
  }
  B.touchControls = () => shown;
})();
