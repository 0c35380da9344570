// The recording a page address names with ?replay=, downloaded with bounds: at most the
// size of the largest key script the game reads (16 MiB; a recording of hours is far
// smaller), and given up when the whole file has not come within a time limit. A server
// that streams without end or never answers then ends in one clear line instead of filling
// the browser's memory or leaving the page waiting for ever.
(function () {
  const keyScriptLimit = 16 * 1048576;

  async function downloadKeyScript(url, limit = keyScriptLimit, timeoutMs = 30000) {
    const abort = new AbortController();
    let timedOut = false;
    const timer = setTimeout(() => { timedOut = true; abort.abort(); }, timeoutMs);
    const tooLarge = () => new Error('larger than the ' + (limit / 1048576) + ' MiB a recording may have');
    try {
      const response = await fetch(url, {signal: abort.signal});
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      if (Number(response.headers.get('content-length')) > limit) throw tooLarge();
      const reader = response.body.getReader();
      const parts = [];
      let total = 0;
      for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        total += value.byteLength;
        if (total > limit) {
          abort.abort();
          throw tooLarge();
        }
        parts.push(value);
      }
      const bytes = new Uint8Array(total);
      let at = 0;
      for (const part of parts) {
        bytes.set(part, at);
        at += part.byteLength;
      }
      return bytes;
    } catch (e) {
      if (timedOut) throw new Error('not all there after ' + (timeoutMs / 1000) + ' s');
      throw e;
    } finally {
      clearTimeout(timer);
    }
  }

  globalThis.brellimarDownloadKeyScript = downloadKeyScript;
})();
