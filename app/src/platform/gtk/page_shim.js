// Injected before the page's own scripts: the page's one door to the native side (see
// README-page-api.md). Calls go through the "pendro" script-message handler, whose promise the
// native side answers with {"ok": value} or {"err": rejection} as JSON text.
(function () {
  'use strict';
  if (window.__PENDRO__ || !window.webkit || !window.webkit.messageHandlers ||
      !window.webkit.messageHandlers.pendro) {
    return;
  }
  const port = window.webkit.messageHandlers.pendro;
  const handlers = new Map(); // registration id -> {event, handler}
  const channels = new Map(); // channel id -> callback of a long operation
  let nextChannel = 1;

  function post(message) {
    return port.postMessage(JSON.stringify(message)).then((text) => {
      const answer = JSON.parse(text);
      if (Object.prototype.hasOwnProperty.call(answer, 'err')) throw answer.err;
      return answer.ok;
    });
  }

  function invoke(cmd, args, onMessage) {
    if (typeof cmd !== 'string') return Promise.reject('commande illisible');
    const message = { cmd: cmd, args: args === undefined ? {} : args };
    let channel = 0;
    if (typeof onMessage === 'function') {
      channel = nextChannel++;
      channels.set(channel, onMessage);
      message.channel = channel;
    }
    let sent;
    try {
      sent = post(message);
    } catch (e) {
      sent = Promise.reject(String(e && e.message ? e.message : e));
    }
    return channel ? sent.finally(() => channels.delete(channel)) : sent;
  }

  function unlisten(event, id) {
    handlers.delete(id);
    return invoke('plugin:event|unlisten', { event: event, eventId: id }).then(() => undefined);
  }

  function listen(event, handler) {
    return invoke('plugin:event|listen', { event: event }).then((id) => {
      handlers.set(id, { event: event, handler: handler });
      let done = false;
      return function () {
        if (done) return;
        done = true;
        unlisten(event, id).catch(() => {});
      };
    });
  }

  // Called by the native side: one event to every handler of its name, in registration order.
  function emit(event, payload) {
    for (const [id, entry] of Array.from(handlers.entries())) {
      if (entry.event !== event) continue;
      try {
        entry.handler({ event: event, id: id, payload: payload });
      } catch (e) {
        console.error(e);
      }
    }
  }

  // Called by the native side: a message on a long operation's channel.
  function message(channel, data) {
    const callback = channels.get(channel);
    if (callback) callback(data);
  }

  const api = Object.freeze({
    invoke: invoke,
    listen: listen,
    unlisten: unlisten,
  });
  Object.defineProperty(window, '__PENDRO__', { value: api, enumerable: false });
  Object.defineProperty(window, '__PENDRO_NATIVE__', {
    value: Object.freeze({ emit: emit, message: message }),
    enumerable: false,
  });

  // Title strips marked as drag regions move the window; WebKitGTK has no such attribute of its own.
  const dragSelector = '[data-tauri-drag-region], [data-drag-region]';
  function onDragRegion(event) {
    const target = event.target;
    return event.button === 0 && target instanceof Element && target.closest(dragSelector) !== null &&
      target.closest('button, a, input, select, textarea, [contenteditable]') === null;
  }
  window.addEventListener('mousedown', (event) => {
    if (!onDragRegion(event)) return;
    if (event.detail === 2) {
      invoke('plugin:window|internal_toggle_maximize').catch(() => {});
    } else {
      invoke('plugin:window|start_dragging').catch(() => {});
    }
  });
})();
