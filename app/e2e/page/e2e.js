// The end-to-end test's page: it reports what it sees on the console (read by app/e2e/run.sh).
const list = document.getElementById('log');

function report(...parts) {
  const line = parts.map((p) => (typeof p === 'string' ? p : JSON.stringify(p))).join(' ');
  console.log('PENDRO-E2E ' + line);
  const item = document.createElement('li');
  item.textContent = line;
  list.appendChild(item);
}

// The test's control that opens another view in its place: a heading without a tooltip, and a
// button with one further down, which names what a press does (as the Day tab's slot toggles do).
function openView() {
  const view = document.getElementById('view');
  view.replaceChildren();
  const heading = document.createElement('h2');
  heading.textContent = 'Général';
  const day = document.createElement('button');
  day.id = 'day';
  day.type = 'button';
  day.title = 'Afficher les créneaux';
  day.textContent = 'Jour';
  day.addEventListener('click', () => {
    day.title = day.title === 'Afficher les créneaux' ? 'Masquer les créneaux' : 'Afficher les créneaux';
    report('retitled', day.title);
  });
  view.append(heading, day);
  report('view-opened');
}

async function main() {
  const shell = window.__PENDRO__;
  document.getElementById('opens').addEventListener('click', openView);
  report('shim', typeof shell);
  // Whether the window holds the keyboard, for compositors that tell a client nothing else.
  window.addEventListener('focus', () => report('window-focus'));
  window.addEventListener('blur', () => report('window-blur'));
  // The room the page is given, whatever the window's decorations take.
  window.addEventListener('resize', () => report('page-size', `${window.innerWidth}x${window.innerHeight}`));
  report('page-size', `${window.innerWidth}x${window.innerHeight}`);
  if (!shell) return;
  // Escape puts the window away through the shell, as the popover does.
  document.addEventListener('keydown', (e) => {
    if (e.key !== 'Escape') return;
    e.preventDefault();
    shell.invoke('plugin:window|close').catch((err) => report('close-window-failed', err));
  });
  for (const name of ['pendro://changed', 'pendro://open-tab', 'pendro://quit-requested', 'pendro://project-switch-requested']) {
    await shell.listen(name, (e) => report('event', e.event, e.payload));
  }
  // The settings are read again at each change, as the settings screen does.
  await shell.listen('pendro://changed', () => shortcuts(shell));
  // The test's cue to start a lot, so that the tray menu shows the running state.
  await shell.listen('pendro://open-settings', async (e) => {
    report('event', e.event, e.payload);
    try {
      await shell.invoke('start', { request: { name: 'Relecture e2e' } });
      report('started');
    } catch (err) {
      report('start-failed', err);
    }
    // By now the test has given the desktop an application for folders.
    await reveal(shell, 'reveal-again');
    try {
      report('prepared', await shell.invoke('prepare_settings'));
      await shell.invoke('open_settings');
      report('opened');
    } catch (err) {
      report('open-failed', err);
    }
  });
  await shell.listen('pendro://close-settings', async (e) => {
    report('event', e.event, e.payload);
    // And now a file manager on the bus, which shows the file itself.
    await reveal(shell, 'reveal-last');
    try {
      await shell.invoke('close_settings');
      report('closed');
    } catch (err) {
      report('close-failed', err);
    }
  });
  // The test's answer to the quit question, named by the running lot; any other lot leaves the
  // question open, as a user who has not chosen yet.
  await shell.listen('pendro://quit-requested', async () => {
    const answers = { 'Quitter et arrêter': true, 'Quitter et garder': false };
    try {
      const lot = (await shell.invoke('snapshot')).status.lot;
      const name = lot && lot.name;
      if (!(name in answers)) return;
      report('quitting', answers[name] ? 'stop' : 'keep');
      await shell.invoke('quit', { stop_lot: answers[name] });
    } catch (err) {
      report('quit-failed', err);
    }
  });
  report('listening');
  try {
    const version = await shell.invoke('plugin:app|version');
    report('version', version);
    log(shell, 'app démarrée, version ' + version);
  } catch (e) {
    report('version-failed', e);
  }
  try {
    await shell.invoke('plugin:window|set_size', { width: 10, height: 10 });
    report('grant-not-enforced');
  } catch (e) {
    report('grant-refused', e);
  }
  try {
    await shell.invoke('no_such_command');
    report('unknown-answered');
  } catch (e) {
    report('unknown-refused', e);
  }
  try {
    const snap = await shell.invoke('snapshot');
    report('snapshot-ok', Object.keys(snap || {}));
  } catch (e) {
    report('snapshot-failed', e);
  }
  await shortcuts(shell);
  // The session starts with no file manager on the bus and no application for folders.
  await reveal(shell, 'reveal-first');
  await update(shell);
}

// What the Shortcuts tab is told of the system-wide chord.
async function shortcuts(shell) {
  try {
    const s = await shell.invoke('settings_snapshot', { scope: 'values' });
    report('shortcuts', `available=${s.global_shortcuts_available} kept-super=${s.kept_super_key}`);
  } catch (e) {
    report('shortcuts-failed', e);
  }
}

// Shows the database file in the file manager, as the General tab's button does.
async function reveal(shell, step) {
  try {
    report(step + '-ok', await shell.invoke('database_reveal'));
  } catch (e) {
    report(step + '-failed', e);
  }
}

// The updater log's lines, written one after the other as the program's updater writes them.
let logged = Promise.resolve();
function log(shell, line) {
  logged = logged.then(() => shell.invoke('update_log', { message: line })).catch((e) => report('log-failed', e));
  return logged;
}

// The updater's road, as the Updates tab takes it: check, install with progress, restart, each
// step in the updater log in the program's own words.
async function update(shell) {
  let offer;
  try {
    offer = await shell.invoke('plugin:updater|check');
  } catch (e) {
    report('update-check-failed', e);
    return;
  }
  if (!offer) {
    report('update-none');
    return;
  }
  report('update-offered', offer.version);
  if (offer.declined) report('update-declined', offer.declined);
  log(shell, 'mise à jour trouvée : ' + offer.version);
  log(shell, 'installation de ' + offer.version + ' : démarrée');
  const progress = (m) => {
    report('update-event', m.event, m.data || null);
    if (m.event === 'Started') log(shell, 'téléchargement démarré, taille ' + ((m.data && m.data.contentLength) || 0) + ' octets');
    else if (m.event !== 'Progress') log(shell, 'téléchargement terminé, signature vérifiée et remplacement en cours');
  };
  try {
    const done = await shell.invoke('plugin:updater|download_and_install', { rid: offer.rid }, progress);
    report('update-installed', done);
    await log(shell, 'remplacement terminé, relance de l’application…');
    await shell.invoke('plugin:process|restart');
  } catch (e) {
    report('update-install-failed', e);
    log(shell, 'installation échouée : ' + (e && e.message ? e.message : String(e)));
  }
}

main();
