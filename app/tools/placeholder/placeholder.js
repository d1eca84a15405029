// Shows that the native side answers while the real front end is not built yet.
const shell = window.__PENDRO__;
const state = document.getElementById('state');

async function refresh() {
  if (!shell) {
    state.textContent = 'Hors de Pendro.';
    return;
  }
  try {
    const version = await shell.invoke('plugin:app|version');
    const snap = await shell.invoke('snapshot');
    state.textContent = `Pendro ${version} : ${snap && snap.state ? snap.state.kind ?? 'prêt' : 'prêt'}`;
  } catch (e) {
    state.textContent = typeof e === 'string' ? e : (e && e.message) || String(e);
  }
}

if (shell) shell.listen('pendro://changed', refresh);
refresh();
