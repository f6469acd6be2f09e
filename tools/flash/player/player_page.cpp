/*
 * Supplies the page RufflePlayer loads from its own scheme. Besides the engine, the page defines a
 * global lm object that is the program's only control surface. The program calls lm.load, lm.idle,
 * lm.step, lm.grab and lm.state_of through runJavaScript and reads plain values back. The page
 * takes the movie itself from movie.swf on the same scheme, so the handler must hold its bytes
 * first.
 */
#include "tools/flash/player/player_page.h"

namespace lumtrex {

// The page replaces the browser's animation clock with one that only the
// program moves: the engine asks for an animation frame, and gets it when the
// program steps the clock by exactly one frame period. So frame n is "load, then
// step n times", whatever the speed of the machine.
//
// The engine fetches its WebAssembly with fetch(), which cannot read a custom
// scheme in this web engine; the shim answers those requests through
// XMLHttpRequest, which can.
QByteArray player_page()
{
    // lm.state goes from idle to loading, then to ready when loadedmetadata arrives or to error
    // with lm.error set. At ready, period = 1000 / fps, and fps falls back to 24 when the movie
    // gives none; 24 fps gives about 41.67 ms per step. pump swaps the waiting map out before
    // calling callbacks, so a callback that asks for another frame waits for the next step rather
    // than running twice. lm.steps counts steps since the last reset, and the C++ side reads it
    // back as its step count.
    return QByteArrayLiteral(R"HTML(<!doctype html>
<html><head><meta charset="utf-8">
<style>
html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden; background: #fff; }
#stage { position: absolute; left: 0; top: 0; width: 100%; height: 100%; }
#stage > * { display: block; width: 100%; height: 100%; }
</style>
<script>
(function () {
  const own = location.protocol;
  const realFetch = window.fetch ? window.fetch.bind(window) : null;
  window.fetch = function (input, init) {
    const url = new URL((input && input.url) ? input.url : String(input), location.href);
    if (url.protocol !== own) {
      return realFetch ? realFetch(input, init) : Promise.reject(new TypeError("no fetch"));
    }
    return new Promise(function (resolve, reject) {
      const x = new XMLHttpRequest();
      x.open("GET", url.href);
      x.responseType = "arraybuffer";
      x.onload = function () {
        const type = url.pathname.endsWith(".wasm") ? "application/wasm"
                   : url.pathname.endsWith(".js") ? "text/javascript" : "application/octet-stream";
        resolve(new Response(x.response, { status: 200, headers: { "Content-Type": type } }));
      };
      x.onerror = function () { reject(new TypeError("cannot read " + url.href)); };
      x.send();
    });
  };

  // The program-driven animation clock.
  let now = 0;
  let nextId = 1;
  let waiting = new Map();
  window.requestAnimationFrame = function (cb) { const id = nextId++; waiting.set(id, cb); return id; };
  window.cancelAnimationFrame = function (id) { waiting.delete(id); };
  function pump(t) {
    const due = waiting;
    waiting = new Map();
    for (const cb of due.values()) {
      try { cb(t); } catch (e) { console.error(e); }
    }
  }

  const lm = window.lm = { state: "idle", error: "", frames: 0, fps: 0, width: 0, height: 0, period: 0, steps: 0 };
  let player = null;

  function canvas() {
    if (!player) return null;
    const root = player.shadowRoot || player;
    return root.querySelector("canvas");
  }

  lm.unload = function () {
    if (player) { try { player.remove(); } catch (e) {} }
    player = null;
    waiting = new Map();
    now = 0;
    lm.state = "idle"; lm.frames = 0; lm.steps = 0;
  };

  lm.load = function (limitSeconds) {
    lm.unload();
    lm.state = "loading";
    const x = new XMLHttpRequest();
    x.open("GET", own + "//app/movie.swf");
    x.responseType = "arraybuffer";
    x.onerror = function () { lm.state = "error"; lm.error = "cannot read the movie"; };
    x.onload = function () {
      try {
        const ruffle = window.RufflePlayer.newest();
        player = ruffle.createPlayer();
        document.getElementById("stage").appendChild(player);
        player.addEventListener("loadedmetadata", function () {
          const m = player.metadata;
          lm.frames = m.numFrames; lm.fps = m.frameRate > 0 ? m.frameRate : 24;
          lm.width = m.width; lm.height = m.height;
          lm.period = 1000 / lm.fps;
          lm.state = "ready";
        });
        player.load({
          data: new Uint8Array(x.response),
          autoplay: "on", unmuteOverlay: "hidden", splashScreen: false,
          preferredRenderer: "canvas", allowNetworking: "none", allowScriptAccess: false,
          letterbox: "off", contextMenu: "off", warnOnUnsupportedContent: false, showSwfDownload: false,
          openUrlMode: "deny", maxExecutionDuration: limitSeconds, logLevel: "error",
          backgroundColor: null, quality: "high", scale: "showAll"
        }).catch(function (e) { lm.state = "error"; lm.error = String(e); });
      } catch (e) { lm.state = "error"; lm.error = String(e); }
    };
    x.send();
  };

  // One tick at the clock's current time (lets the engine finish loading
  // without moving the movie on).
  lm.idle = function () { pump(now); return lm.state; };
  // n frame periods; a tiny surplus keeps rounding from dropping a frame.
  lm.step = function (n) {
    for (let i = 0; i < n; ++i) { now += lm.period + 1e-6; pump(now); lm.steps++; }
    return lm.steps;
  };
  lm.size = function () { const c = canvas(); return c ? [c.width, c.height] : [0, 0]; };
  lm.grab = function () { const c = canvas(); return c ? c.toDataURL("image/png") : ""; };
  lm.state_of = function () { return [lm.state, lm.error, lm.frames, lm.fps, waiting.size]; };
})();
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = { publicPath: location.protocol + "//engine/", polyfills: false, autoplay: "on" };
</script>
<script src="/ruffle.js"></script>
</head>
<body><div id="stage"></div></body></html>
)HTML");
}

}  // namespace lumtrex
