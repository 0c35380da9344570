// The page's bounded download of a ?replay= recording (web/replay-download.js), under node
// against a local server: a recording comes whole; a server streaming without end, one
// declaring more than the limit, one that never answers and one that answers 404 each end
// within seconds with one clear reason, the memory never past the limit.
//   node tests/web/replay-download-test.mjs
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
await import(pathToFileURL(path.join(here, '../../web/replay-download.js')).href);
const download = globalThis.brellimarDownloadKeyScript;

const recording = '# recorded by brellimar2 test\n1 Z\n60\n# end 90 checksum 0123456789abcdef\n';
const server = http.createServer((request, response) => {
  if (request.url === '/recording.keys') return response.end(recording);
  if (request.url === '/endless.keys') {
    const chunk = Buffer.alloc(65536, 0x31);
    const more = () => { while (response.write(chunk)); };
    response.on('drain', more);
    more();
    return;
  }
  if (request.url === '/declared.keys') {
    response.writeHead(200, {'content-length': String(17 * 1048576)});
    return response.write('1 Z\n');  // and no more
  }
  if (request.url === '/silent.keys') return;  // never answers
  response.writeHead(404, 'Not Found');
  response.end();
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const base = `http://127.0.0.1:${server.address().port}`;

let failed = 0;
const limit = 1048576;  // a smaller limit than the page's, so the endless case is quick
const cases = [
  ['recording.keys', null],
  ['endless.keys', 'larger than the 1 MiB a recording may have'],
  ['declared.keys', 'larger than the 1 MiB a recording may have'],
  ['silent.keys', 'not all there after 2 s'],
  ['missing.keys', '404 Not Found'],
];
for (const [name, reason] of cases) {
  const started = Date.now();
  let got = null, error = null;
  try {
    got = await download(`${base}/${name}`, limit, 2000);
  } catch (e) {
    error = e.message;
  }
  const seconds = (Date.now() - started) / 1000;
  const right = reason === null ? got !== null && new TextDecoder().decode(got) === recording : error === reason;
  const memory = process.memoryUsage().arrayBuffers;
  const good = right && seconds <= 5 && memory < 64 * 1048576;
  if (!good) failed = 1;
  console.log(`${good ? 'ok' : 'FAIL'}: ${name}: ${error === null ? `${got.length} bytes` : error} in ${seconds.toFixed(1)} s, ` +
              `${(memory / 1048576).toFixed(1)} MB of buffers`);
}
server.closeAllConnections();
server.close();
process.exit(failed);
