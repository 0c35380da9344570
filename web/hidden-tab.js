'use strict';
// A hidden tab: the browser stops the game's display frames, and with them the game; its
// sound would play on (SDL feeds the audio context from the browser's audio thread), so the
// page suspends the audio context while the tab is hidden and resumes it, where the game
// left it, when the tab is shown again. A context the page did not suspend (the browser's
// own wait for a first click or key) is left to the browser.
(function () {
  let suspendedHere = null;
  function context() {
    return window.Module && Module.SDL2 && Module.SDL2.audioContext;
  }
  document.addEventListener('visibilitychange', () => {
    const ctx = context();
    if (!ctx) return;
    if (document.hidden) {
      if (ctx.state !== 'running') return;
      suspendedHere = ctx;
      ctx.suspend().catch(() => {});
    } else if (suspendedHere === ctx) {
      suspendedHere = null;
      ctx.resume().catch(() => {});
    }
  });
})();
