// A stand-in for the desktop host's script object, put in place before the page's scripts run. It
// records what the page asks of its window and updater in window.hostLog; window.requestClose()
// raises a close request the way the host does (destroying the window unless a listener prevents it).
// Options: updater (with zentrelHost.updater), relaunch (with zentrelHost.process.relaunch).
export function fakeHost({ updater = false, relaunch = false } = {}) {
  const log = { destroyed: 0, closed: 0, checks: 0, installs: 0, relaunches: 0 };
  window.hostLog = log;
  // Tests set these: a function giving the answer, or throwing to fail.
  window.hostWindow = { destroy: () => null, close: () => null };
  window.updateOffer = () => ({ available: false, version: '', notes: '' });
  window.updateInstall = () => null;
  const closeListeners = [];
  window.requestClose = async () => {
    let prevented = false;
    const event = { preventDefault() { prevented = true; } };
    for (const cb of [...closeListeners]) await cb(event);
    if (!prevented) log.destroyed++;
    return prevented;
  };
  const host = {
    // What the desktop bridge asks at start-up, answered as the host answers with nothing waiting.
    invoke: async (cmd) => {
      if (cmd === 'grab_key_state') return { active: 'ctrl+alt+c', problem: '' };
      if (cmd === 'take_screen_grab') throw new Error('No window grab is waiting');
      return null;
    },
    listen: () => () => {},
    version: '2.9.2',
    window: {
      label: 'main',
      onCloseRequested(cb) { closeListeners.push(cb); return () => {}; },
      async destroy() { window.hostWindow.destroy(); log.destroyed++; return null; },
      async close() { window.hostWindow.close(); log.closed++; return null; },
    },
  };
  if (updater) {
    host.updater = {
      async check() { log.checks++; return window.updateOffer(); },
      async install() { log.installs++; return window.updateInstall(); },
    };
  }
  if (relaunch) host.process = { async relaunch() { log.relaunches++; return null; } };
  window.zentrelHost = host;
}
