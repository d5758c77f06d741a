export { DelayedTextArea, DelayedTextField } from './delayed-fields';
export { SEND_DELAY_MS, useDelayedSend } from './use-delayed-send';
