/** The graphics and upscaling defaults and the controller panes. */
export const settingsGraphics = {
  graphics: {
    description: 'Every project uses these unless you change its own in its Graphics tab.',
  },
  upscaling: {
    title: 'Upscaling (NVIDIA and AMD)',
    description:
      "DLSS and frame generation run on NVIDIA's own files, which the launcher fetches only when you press the button. FSR runs on an AMD upscaler DLL of your own.",
  },
  upscalingMac: {
    title: 'Upscaling (MetalFX and AMD)',
    description:
      "On a Mac, the game's DLSS runs on Apple's MetalFX through the runner's D3DMetal. FSR runs on an AMD upscaler DLL of your own.",
  },
  nvidia: {
    title: "NVIDIA's files (DLSS, frame generation)",
    ready: 'Ready: checked and kept in the Ostrel folder.',
    missing: "Not here yet. Press Get NVIDIA's files (about 276 MB from NVIDIA's GitHub).",
    get: "Get NVIDIA's files",
  },
  fsr: {
    title: 'FSR upscaler DLL',
    none: 'Not set. Choose the amd_fidelityfx_upscaler_dx12.dll from your own AMD or FSR download.',
    gone: 'The file is gone: choose it again.',
    choose: 'Choose…',
    clear: 'Clear',
    pickTitle: 'Choose the FSR upscaler DLL',
    filter: 'DLL files',
  },
  psPads: {
    title: 'PS4 and PS5 controllers',
    description:
      'DualShock 4, DualSense and DualSense Edge play as Xbox controllers in every project, over USB or Bluetooth, with analog sticks and triggers and rumble. No Steam Input or DS4Windows needed.',
    on: 'Use PS4 and PS5 controllers',
    onHint:
      "Off by default. When on, at each Play the launcher puts its own xinput1_4.dll beside the program of each project it installed (64-bit programs only); turning it off removes it from every project. A project's own xinput1_4.dll is never replaced. With Steam Input or DS4Windows also running, the controller can show up twice.",
  },
  controllerKeys: {
    title: 'Controller keys',
    description:
      'Quastel reads a controller from the keyboard when no controller is plugged in. Give any of its controls another key here.',
    on: 'Use the keyboard as a controller',
    onHint:
      "Off by default. A keyboard hook runs only while {program} is in front, and sends the game's own key for the control whose key you press.",
    ownKeyboard:
      'Quastel-NVIDIA builds with their own mouse and keyboard (F1, MOUSE AND KEYBOARD) are left alone, so keys are never remapped twice.',
    change: 'Change',
    press: 'Press a key, or Esc to cancel',
    reset: 'Reset',
    resetAll: 'Reset all',
    keyDefault: 'Default: {key}',
    unknownKey: 'Key {code}',
    unavailable:
      'Not available on this system: remapped keys reach a game only through an X11 display, and this session has none.',
    keyNames: {
      backspace: 'Backspace',
      tab: 'Tab',
      enter: 'Enter',
      space: 'Space',
      escape: 'Esc',
    },
    controls: {
      menu: 'Menu',
      view: 'View',
      a: 'A',
      b: 'B',
      x: 'X',
      y: 'Y',
      up: 'D-pad up',
      down: 'D-pad down',
      left: 'D-pad left',
      right: 'D-pad right',
      left_shoulder: 'Left shoulder',
      right_shoulder: 'Right shoulder',
      left_stick_click: 'Left stick click',
      right_stick_click: 'Right stick click',
      left_stick_up: 'Left stick up',
      left_stick_left: 'Left stick left',
      left_stick_down: 'Left stick down',
      left_stick_right: 'Left stick right',
      right_stick_up: 'Right stick up',
      right_stick_left: 'Right stick left',
      right_stick_down: 'Right stick down',
      right_stick_right: 'Right stick right',
      left_trigger: 'Left trigger',
      right_trigger: 'Right trigger',
    },
  },
};
