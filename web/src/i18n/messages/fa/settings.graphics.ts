import type { TableShape } from '../../catalog';
import type { settingsGraphics as english } from '../en/settings.graphics';

export const settingsGraphics: TableShape<typeof english> = {
  graphics: {
    description: 'همهٔ پروژه‌ها از این‌ها استفاده می‌کنند، مگر اینکه تنظیمات خود پروژه را در زبانهٔ «گرافیک» آن تغییر دهید.',
  },
  upscaling: {
    title: 'افزایش وضوح (NVIDIA و AMD)',
    description:
      'DLSS و تولید فریم با فایل‌های خود NVIDIA کار می‌کنند که لانچر فقط وقتی دکمه را بزنید دریافتشان می‌کند. FSR با یک DLL افزایش وضوح AMD که خودتان فراهم می‌کنید کار می‌کند.',
  },
  upscalingMac: {
    title: 'افزایش وضوح (MetalFX و AMD)',
    description:
      'در Mac، DLSS بازی از راه D3DMetal اجراکننده روی MetalFX اپل اجرا می‌شود. FSR با یک DLL افزایش وضوح AMD که خودتان فراهم می‌کنید کار می‌کند.',
  },
  nvidia: {
    title: 'فایل‌های NVIDIA (DLSS، تولید فریم)',
    ready: 'آماده: بررسی‌شده و نگه‌داشته در پوشهٔ Ostrel.',
    missing: 'هنوز اینجا نیست. «دریافت فایل‌های NVIDIA» را بزنید (حدود 276 MB از GitHub خود NVIDIA).',
    get: 'دریافت فایل‌های NVIDIA',
  },
  fsr: {
    title: 'DLL افزایش وضوح FSR',
    none: 'تنظیم نشده است. فایل amd_fidelityfx_upscaler_dx12.dll را از دانلود AMD یا FSR خودتان انتخاب کنید.',
    gone: 'فایل دیگر وجود ندارد: دوباره انتخابش کنید.',
    choose: 'انتخاب…',
    clear: 'پاک کردن',
    pickTitle: 'انتخاب DLL افزایش وضوح FSR',
    filter: 'فایل‌های DLL',
  },
  psPads: {
    title: 'دسته‌های PS4 و PS5',
    description:
      'DualShock 4، DualSense و DualSense Edge در همهٔ پروژه‌ها مثل دستهٔ Xbox کار می‌کنند، با USB یا Bluetooth، همراه با استیک‌ها و ماشه‌های آنالوگ و لرزش. به Steam Input یا DS4Windows نیازی نیست.',
    on: 'استفاده از دسته‌های PS4 و PS5',
    onHint:
      'به‌طور پیش‌فرض خاموش است. وقتی روشن باشد، لانچر در هر بار «بازی» فایل xinput1_4.dll خودش را کنار برنامهٔ هر پروژه‌ای که نصب کرده است می‌گذارد (فقط برنامه‌های 64 بیتی)؛ با خاموش کردنش، آن را از همهٔ پروژه‌ها برمی‌دارد. فایل xinput1_4.dll خود یک پروژه هرگز جایگزین نمی‌شود. اگر Steam Input یا DS4Windows هم در حال اجرا باشد، ممکن است دسته دو بار دیده شود.',
  },
  controllerKeys: {
    title: 'کلیدهای دستهٔ بازی',
    description:
      'وقتی هیچ دسته‌ای وصل نیست، Quastel دسته را از صفحه‌کلید می‌خواند. اینجا می‌توانید به هر کدام از کنترل‌هایش کلید دیگری بدهید.',
    on: 'استفاده از صفحه‌کلید به‌جای دسته',
    onHint:
      'به‌طور پیش‌فرض خاموش است. یک قلاب صفحه‌کلید فقط وقتی {program} در پیش‌زمینه است اجرا می‌شود و برای کنترلی که کلیدش را می‌زنید، کلید خود بازی را می‌فرستد.',
    ownKeyboard:
      'بیلدهای Quastel-NVIDIA که ماوس و صفحه‌کلید خودشان را دارند (F1، MOUSE AND KEYBOARD) دست‌نخورده می‌مانند تا کلیدها هرگز دو بار نگاشته نشوند.',
    change: 'تغییر',
    press: 'کلیدی را بزنید، یا Esc برای لغو',
    reset: 'بازنشانی',
    resetAll: 'بازنشانی همه',
    keyDefault: 'پیش‌فرض: {key}',
    unknownKey: 'کلید {code}',
    unavailable:
      'در این سیستم در دسترس نیست: کلیدهای جابه‌جاشده فقط از راه نمایشگر X11 به بازی می‌رسند و این نشست هیچ نمایشگری ندارد.',
    keyNames: {
      backspace: 'Backspace',
      tab: 'Tab',
      enter: 'Enter',
      space: 'فاصله',
      escape: 'Esc',
    },
    controls: {
      menu: 'دکمهٔ منو',
      view: 'دکمهٔ نما',
      a: 'دکمهٔ A',
      b: 'دکمهٔ B',
      x: 'دکمهٔ X',
      y: 'دکمهٔ Y',
      up: 'بالای پد جهتی',
      down: 'پایین پد جهتی',
      left: 'چپ پد جهتی',
      right: 'راست پد جهتی',
      left_shoulder: 'دکمهٔ شانهٔ چپ',
      right_shoulder: 'دکمهٔ شانهٔ راست',
      left_stick_click: 'فشردن استیک چپ',
      right_stick_click: 'فشردن استیک راست',
      left_stick_up: 'استیک چپ به سمت بالا',
      left_stick_left: 'استیک چپ به سمت چپ',
      left_stick_down: 'استیک چپ به سمت پایین',
      left_stick_right: 'استیک چپ به سمت راست',
      right_stick_up: 'استیک راست به سمت بالا',
      right_stick_left: 'استیک راست به سمت چپ',
      right_stick_down: 'استیک راست به سمت پایین',
      right_stick_right: 'استیک راست به سمت راست',
      left_trigger: 'ماشهٔ چپ',
      right_trigger: 'ماشهٔ راست',
    },
  },
};
