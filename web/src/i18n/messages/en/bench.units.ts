/** The units the figures are written in, on the first screen and in the reports. */
export const benchUnits = {
  unit: {
    fps: '{value} FPS',
    gb: '{value} GB',
    mb: '{value} MB',
    percent: '{value} %',
    seconds: '{value} s',
    minutes: '{value} min',
    hoursMinutes: '{hours} h {minutes} min',
    yes: 'Yes',
    no: 'No',
    unknown: 'Not known',
  },
};
