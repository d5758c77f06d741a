import type { TableShape } from '../../catalog';
import type { settingsGraphics as english } from '../en/settings.graphics';

export const settingsGraphics: TableShape<typeof english> = {
  graphics: {
    description: 'Grafik sekmesinde kendi ayarını değiştirmediğiniz sürece her proje bunları kullanır.',
  },
  upscaling: {
    title: 'Ölçekleme (NVIDIA ve AMD)',
    description:
      'DLSS ve kare oluşturma, NVIDIA’nın kendi dosyalarıyla çalışır; başlatıcı bunları yalnızca düğmeye bastığınızda indirir. FSR, size ait bir AMD ölçekleyici DLL’iyle çalışır.',
  },
  upscalingMac: {
    title: 'Ölçekleme (MetalFX ve AMD)',
    description:
      'Mac’te oyunun DLSS’i, çalıştırıcının D3DMetal’i aracılığıyla Apple’ın MetalFX’i üzerinde çalışır. FSR, size ait bir AMD ölçekleyici DLL’iyle çalışır.',
  },
  nvidia: {
    title: 'NVIDIA dosyaları (DLSS, kare oluşturma)',
    ready: 'Hazır: doğrulandı ve Ostrel klasöründe saklanıyor.',
    missing: 'Henüz yok. NVIDIA dosyalarını indir’e basın (NVIDIA’nın GitHub’ından yaklaşık 276 MB).',
    get: 'NVIDIA dosyalarını indir',
  },
  fsr: {
    title: 'FSR ölçekleyici DLL’i',
    none: 'Ayarlanmadı. Kendi AMD veya FSR indirmenizdeki amd_fidelityfx_upscaler_dx12.dll dosyasını seçin.',
    gone: 'Dosya artık yok: yeniden seçin.',
    choose: 'Seç…',
    clear: 'Temizle',
    pickTitle: 'FSR ölçekleyici DLL’ini seçin',
    filter: 'DLL dosyaları',
  },
  psPads: {
    title: 'PS4 ve PS5 kumandaları',
    description:
      'DualShock 4, DualSense ve DualSense Edge, USB veya Bluetooth üzerinden, analog çubuklar, tetikler ve titreşimle her projede Xbox kumandası olarak çalışır. Steam Input veya DS4Windows gerekmez.',
    on: 'PS4 ve PS5 kumandalarını kullan',
    onHint:
      'Varsayılan olarak kapalıdır. Açıkken başlatıcı her Oyna’da kendi xinput1_4.dll dosyasını, yüklediği her projenin programının yanına koyar (yalnızca 64 bit programlar); kapatıldığında dosyayı tüm projelerden kaldırır. Bir projenin kendi xinput1_4.dll dosyası asla değiştirilmez. Steam Input veya DS4Windows da çalışıyorsa kumanda iki kez görünebilir.',
  },
  controllerKeys: {
    title: 'Kumanda tuşları',
    description:
      'Takılı kumanda yoksa Quastel kumandayı klavyeden okur. Kontrollerinden herhangi birine buradan başka bir tuş atayın.',
    on: 'Klavyeyi kumanda olarak kullan',
    onHint:
      'Varsayılan olarak kapalıdır. Bir klavye kancası yalnızca {program} öndeyken çalışır ve tuşuna bastığınız kontrol için oyunun kendi tuşunu gönderir.',
    ownKeyboard:
      'Kendi fare ve klavye desteği olan (F1, MOUSE AND KEYBOARD) Quastel-NVIDIA derlemelerine dokunulmaz; böylece tuşlar asla iki kez yeniden eşlenmez.',
    change: 'Değiştir',
    press: 'Bir tuşa basın (iptal için Esc)',
    reset: 'Sıfırla',
    resetAll: 'Tümünü sıfırla',
    keyDefault: 'Varsayılan: {key}',
    unknownKey: 'Tuş {code}',
    unavailable:
      'Bu sistemde kullanılamıyor: yeniden atanan tuşlar oyuna yalnızca bir X11 ekranı üzerinden ulaşır ve bu oturumda hiç yok.',
    keyNames: {
      backspace: 'Backspace',
      tab: 'Tab',
      enter: 'Enter',
      space: 'Boşluk',
      escape: 'Esc',
    },
    controls: {
      menu: 'Menü düğmesi',
      view: 'Görünüm düğmesi',
      a: 'A düğmesi',
      b: 'B düğmesi',
      x: 'X düğmesi',
      y: 'Y düğmesi',
      up: 'Yön tuşu yukarı',
      down: 'Yön tuşu aşağı',
      left: 'Yön tuşu sola',
      right: 'Yön tuşu sağa',
      left_shoulder: 'Sol omuz tuşu',
      right_shoulder: 'Sağ omuz tuşu',
      left_stick_click: 'Sol çubuğa basma',
      right_stick_click: 'Sağ çubuğa basma',
      left_stick_up: 'Sol çubuk yukarı',
      left_stick_left: 'Sol çubuk sola',
      left_stick_down: 'Sol çubuk aşağı',
      left_stick_right: 'Sol çubuk sağa',
      right_stick_up: 'Sağ çubuk yukarı',
      right_stick_left: 'Sağ çubuk sola',
      right_stick_down: 'Sağ çubuk aşağı',
      right_stick_right: 'Sağ çubuk sağa',
      left_trigger: 'Sol tetik',
      right_trigger: 'Sağ tetik',
    },
  },
};
