import type { TableShape } from '../../catalog';
import type { legal as english } from '../en/legal';

export const legal: TableShape<typeof english> = {
  notice: {
    title: 'Başlamadan önce',
    intro:
      'Kelvoranth bir proje yöneticisidir. Topluluk projelerini tek bir yerde tutar; onları indirir, derler ve başlatır, böylece bunları elle yapmanız gerekmez. Yaptığı tek şey budur.',
    points: {
      game: '<b>Oyunu sizin sağlamanız gerekir.</b> Kelvoranth hiçbir oyunu, oyun derlemesini, oyunun çalıştırılabilir dosyasını, oyun dosyalarını veya telif hakkıyla korunan başka bir oyun içeriğini içermez, indirmez, barındırmaz ya da dağıtmaz. Yalnızca size ait olan ve kendi bilgisayarınızdaki bir klasörden sizin sağladığınız bir oyun kopyasıyla çalışır. Böyle bir kopya olmadan, o oyunu gerektiren hiçbir projeyi çalıştıramaz.',
      responsibility:
        '<b>Olacaklardan siz sorumlusunuz.</b> Yönettiği projeler, başka kişilerin yaptığı üçüncü taraf yazılımlardır. Kelvoranth bunların kaynak kodunu yazarlarının yayımladığı yerden alır, derler ve isteğiniz üzerine bilgisayarınızda çalıştırır. Hiçbir projeyi incelemez, onaylamaz veya garanti etmez. Neyi ekleyeceğinize, yükleyeceğinize, derleyeceğinize ve çalıştıracağınıza yalnızca siz karar verirsiniz; bunu yapmaktan ve bilgisayarınız, verileriniz, hesaplarınız ve başkalarının hakları üzerindekiler dahil tüm sonuçlarından yalnızca siz sorumlusunuz. Buna, sağladığınız oyun dosyalarını kullanma hakkına sahip olmanız ve size uygulanan yasalara, lisanslara ve koşullara uymanız da dahildir.',
      code: '<b>Kod çalıştırma.</b> Bir projeyi derlemek, onun derleme betiklerini çalıştırır ve kodunu derler. Bir projeyi çalıştırmak, onun programını çalıştırır. Her ikisi de erişebildiğiniz dosyaları okuyup değiştirebilir, ağı ve donanımınızı kullanabilir. Kelvoranth bu uyarıları ilk depo veya ZIP içe aktarımından önce, bir güncellemeden önce ve bir yapay zekâ ajanının işlem yapmasına izin verilmeden önce gösterir. Bir uyarıyı kabul etmek sizin kararınız ve sizin sorumluluğunuzdur.',
      warranty:
        '<b>Garanti yoktur.</b> Kelvoranth ve yönettiği projeler, ticari elverişlilik ve belirli bir amaca uygunluk garantileri dahil olmak üzere, açık ya da örtülü hiçbir garanti olmaksızın “olduğu gibi” sunulur. Yasaların izin verdiği ölçüde, bunları yapan veya paylaşan hiç kimse, kullanımlarından doğan herhangi bir hasar veya kayıptan sorumlu değildir.',
      affiliation:
        '<b>Bağlantı yoktur.</b> Kelvoranth ve Brannimore ekibinin; Hollowmere Games, Fenwarde Interactive veya bu topluluk projelerinin hedeflediği oyunun yayıncısı dahil başka herhangi bir oyun yayıncısı ya da geliştiricisiyle hiçbir bağı yoktur; bunlar tarafından onaylanmamış veya desteklenmemektedir. Oyun adları, isimler ve markalar sahiplerine aittir. Proje adları ve açıklamaları yazarlarına aittir.',
      licence:
        '<b>Lisans.</b> Kelvoranth, GNU General Public License sürüm 3 veya daha sonraki herhangi bir sürümü (GPL-3.0-or-later) kapsamında özgür bir yazılımdır. Onu bu lisans kapsamında kullanabilir, paylaşabilir ve değiştirebilirsiniz; kaynak kodu yayımlanmıştır. Yönettiği her projenin, yazarlarınca belirlenen kendi lisansı vardır.',
      takedowns:
        '<b>Yayından kaldırmalar.</b> Bir proje yayından kaldırıldığında Brannimore onu işaretler ve Kelvoranth onu varsayılan olarak gizler. Oyuncu onu gösterebilir, ancak bu durumda proje Brannimore’daki sayfasını açar ve başlatıcıdan yüklenemez veya güncellenemez. Oyuncunun önceden yüklediği bir kopya bilgisayarında kalır: listede görünmeye devam eder ve hâlâ oynanabilir; başlatıcı ise artık onun deposunda güncelleme aramaz ve oradan bir şey indirmez. Kelvoranth hiçbir projenin kodunu barındırmaz; bu nedenle yayından kaldırma talepleri kodun bulunduğu barındırma hizmetine, liste için ise Brannimore’a gönderilmelidir.',
      data: '<b>Verileriniz.</b> Ayarlar, kayıtlar ve projeler bilgisayarınızda, README dosyasında listelenen klasörlerde saklanır. Kelvoranth hiçbir yere kişisel veri göndermez. Sorun bildirme düğmesi metni bilgisayarınızda oluşturur ve sizin için bir GitHub sorun sayfası açar; göndermeye siz karar verirsiniz ve önce okuyabilirsiniz. Adlar ve klasörleriniz, siz görmeden önce raporlardan çıkarılır.',
    },
    closing: 'Kelvoranth’ı kullanarak bu bildirimi okuduğunuzu ve kabul ettiğinizi onaylamış olursunuz.',
    translationNote:
      'Bu çeviri yalnızca kolaylık sağlamak içindir. İngilizce bildirimden farklı olduğu durumlarda İngilizce bildirim geçerlidir.',
    agree: 'Anlıyorum ve kabul ediyorum',
    quit: 'Çık',
  },
  responsibility: {
    risks: 'Neler olabilir',
    accept: 'Anlıyorum ve bunun bilgisayarımda yapacaklarının sorumluluğunu üstleniyorum.',
    importRepo: {
      title: 'Bu projeyi içe aktarmadan önce',
      body: 'Bir depoyu içe aktarmak, onun kodunu indirir ve bu bilgisayarda çalıştırır. Derleme betikleri ve derlediği programlar, erişebildiğiniz dosyaları okuyup değiştirebilir, ağı ve ekran kartınızı kullanabilir. Kelvoranth deponun oyun dosyalarını ve doğrulanmış proje listesini denetler, ancak bilinmeyen kodu güvenli hâle getiremez. Yalnızca güvendiğiniz depoları içe aktarın ve yapabiliyorsanız kodu okuyun.',
      risks: {
        build: 'Derleme betiklerini çalıştırır ve kodu derler.',
        download: 'Daha fazla kod ve araç indirebilir.',
        write: 'Kullanıcı hesabınızın yazabildiği klasörlere yazabilir.',
        saves: 'Kelvoranth’ın sakladığı kayıtlar ayrıdır ve içe aktarma onlara dokunmaz, ancak projenin kendi kodu dokunabilir.',
      },
    },
    agentAccess: {
      title: 'Yapay zekâ ajanları derlemelere yardım etsin mi?',
      body: 'Bunu açmak, yapay zekâ ajanlarının (örneğin Claude Code veya opencode) bu başlatıcının günlüklerini ve projelerini okumasına ve siz her adımı onayladığınızda bir projenin kaynağına yama uygulayıp derlemesini çalıştırmasına izin verir. Bir ajan hata yapabilir ve yaması bu bilgisayarda çalışır.',
      risks: {
        read: 'Ajanlar günlükleri ve klasör adlarını okur. Kullanıcı adınız gösterilenlerden çıkarılır.',
        scope: 'Yamalar yalnızca projenin kendi kaynak klasörüne dokunur.',
        confirm: 'Her değişiklik sizin onayınızı gerektirir. Hiçbir şey commit edilmez veya gönderilmez (push).',
        off: 'Bunu istediğiniz zaman kapatabilirsiniz.',
      },
    },
    devMode: {
      title: 'Geliştirici modu açılsın mı?',
      body: 'Geliştirici modu, projeleri derleyen, test eden ve hatalarını ayıklayan kişiler içindir. Derlemelerin nasıl yapıldığını ve günlüğe nasıl yazıldığını değiştirir; geliştirici araçları yüklemenize ve yapay zekâ ajanları bağlamanıza olanak tanır. Oynamak için gerekmez ve yaptıkları bir derlemeyi bozabilir.',
      risks: {
        builds: 'Tanılamalı ve ayrıntılı derlemeler daha yavaştır, daha fazla disk kullanır ve oyuncuların aldığından farklı davranabilir.',
        logs: 'Günlükler çok daha uzun olur. Adlar ve klasörler bunlardan çıkarılır, ancak bir günlüğü paylaşmadan önce okuyun.',
        tools: 'Buradan yüklediğiniz araçlar, kendi yükleyicileriyle tüm hesabınız için yüklenir.',
        agents: 'Bağladığınız ajanlar bu bilgisayarda işlem yapar. Yanılabilirler ve değiştirdikleri şeyler sizin sorumluluğunuzdadır.',
      },
    },
    agentAutoApprove: {
      title: 'Her adım otomatik olarak onaylansın mı?',
      body: 'Ajan çalıştırıcısı, ajan bir yama uygulamadan, yeniden derlemeden, test çalıştırmadan veya bir derleme başlatmadan önce artık size sormaz. Her adım, ajan istediği anda çalışır.',
      risks: {
        unasked: 'Ajan, size sormadan bir projenin kaynağını değiştirebilir, derlemeler ve testler çalıştırabilir.',
        wrong: 'Görevi yanlış anlayıp bir derlemeyi bozabilir.',
        logged: 'Her adım yine de logs/agent-actions.log dosyasına ve çalıştırmanın dökümüne kaydedilir.',
        off: 'Bunu istediğiniz zaman kapatabilirsiniz; Durdur da bir çalıştırmayı hemen sonlandırır.',
      },
    },
  },
};
