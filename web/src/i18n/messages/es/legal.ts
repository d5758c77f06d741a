import type { TableShape } from '../../catalog';
import type { legal as english } from '../en/legal';

export const legal: TableShape<typeof english> = {
  notice: {
    title: 'Antes de empezar',
    intro:
      'Kelvoranth es un gestor de proyectos. Reúne los proyectos de la comunidad en un solo lugar y los descarga, compila e inicia para que no tengas que hacerlo a mano. Eso es todo lo que hace.',
    points: {
      game: '<b>Tienes que aportar el juego.</b> Kelvoranth no incluye, descarga, aloja ni distribuye ningún juego, compilación del juego, ejecutable del juego, archivos del juego ni ningún otro contenido de juego protegido por derechos de autor. Solo funciona con una copia de un juego que poseas y aportes tú mismo, desde una carpeta de tu propio PC. Sin ella, no puede ejecutar ningún proyecto que necesite ese juego.',
      responsibility:
        '<b>Eres responsable de lo que ocurra.</b> Los proyectos que gestiona son software de terceros creado por otras personas. Kelvoranth obtiene su código fuente de donde sus autores lo publican, lo compila y lo ejecuta en tu PC cuando tú lo pides. No revisa, certifica ni garantiza ningún proyecto. Solo tú decides qué añades, instalas, compilas y ejecutas, y eres el único responsable de hacerlo y de cualquier consecuencia, también para tu PC, tus datos, tus cuentas y los derechos de otras personas. Eso incluye tener derecho a usar los archivos del juego que aportas y cumplir las leyes, licencias y condiciones que te sean aplicables.',
      code: '<b>Ejecución de código.</b> Compilar un proyecto ejecuta sus scripts de compilación y compila su código. Ejecutar un proyecto ejecuta su programa. Ambos pueden leer y modificar los archivos a los que tienes acceso, usar la red y usar tu hardware. Kelvoranth muestra estas advertencias antes de la primera importación de un repositorio o un ZIP, antes de una actualización y antes de que un agente de IA pueda actuar. Aceptar una advertencia es decisión y responsabilidad tuya.',
      warranty:
        '<b>Sin garantía.</b> Kelvoranth y los proyectos que gestiona se proporcionan «tal cual», sin garantía de ningún tipo, expresa o implícita, incluidas las garantías de comerciabilidad y de idoneidad para un fin determinado. En la medida en que lo permita la ley, nadie que los haya creado o los comparta es responsable de ningún daño o pérdida derivados de su uso.',
      affiliation:
        '<b>Sin afiliación.</b> Kelvoranth y el equipo de Brannimore no están afiliados a Hollowmere Games, Fenwarde Interactive ni a ningún otro editor o desarrollador de juegos, ni cuentan con su respaldo ni tienen relación con ellos, incluido el editor del juego al que se dirigen estos proyectos de la comunidad. Los títulos, nombres y marcas de los juegos pertenecen a sus propietarios. Los nombres y descripciones de los proyectos pertenecen a sus autores.',
      licence:
        '<b>Licencia.</b> Kelvoranth es software libre bajo la GNU General Public License, versión 3 o cualquier versión posterior (GPL-3.0-or-later). Puedes usarlo, compartirlo y modificarlo según esa licencia; su código fuente está publicado. Cada proyecto que gestiona tiene su propia licencia, fijada por sus autores.',
      takedowns:
        '<b>Retiradas.</b> Cuando se retira un proyecto, Brannimore lo marca y Kelvoranth lo oculta de forma predeterminada. El jugador puede mostrarlo, pero entonces se abre la página de Brannimore y no se puede instalar ni actualizar desde el launcher. Una copia que el jugador ya había instalado se queda en su PC: sigue en la lista y se puede seguir jugando, y el launcher deja de buscar actualizaciones en su repositorio y de descargar nada de él. Kelvoranth no aloja el código de ningún proyecto, así que las solicitudes de retirada deben enviarse al servicio donde se aloja el código, y a Brannimore para la lista.',
      data: '<b>Tus datos.</b> Los ajustes, las partidas guardadas y los proyectos se almacenan en tu PC, en las carpetas que indica el README. Kelvoranth no envía datos personales a ninguna parte. Su botón de informe de problemas redacta el texto en tu PC y te abre una página de issue de GitHub; tú decides si lo envías, y puedes leerlo antes. Los nombres y tus carpetas se eliminan de los informes antes de que los veas.',
    },
    closing: 'Al usar Kelvoranth confirmas que has leído este aviso y que lo aceptas.',
    translationNote:
      'Esta traducción se ofrece solo por comodidad. Si difiere del aviso en inglés, prevalece el aviso en inglés.',
    agree: 'Lo entiendo y acepto',
    quit: 'Salir',
  },
  responsibility: {
    risks: 'Qué podría pasar',
    accept: 'Lo entiendo y asumo la responsabilidad de lo que esto haga en mi PC.',
    importRepo: {
      title: 'Antes de importar este proyecto',
      body: 'Importar un repositorio descarga su código y lo ejecuta en este PC. Sus scripts de compilación y los programas que genera pueden leer y modificar los archivos a los que tienes acceso, usar la red y usar tu tarjeta gráfica. Kelvoranth comprueba los archivos del juego del repositorio y la lista de proyectos verificados, pero no puede hacer seguro un código desconocido. Importa solo repositorios de confianza y lee el código si puedes.',
      risks: {
        build: 'Ejecuta scripts de compilación y compila el código.',
        download: 'Puede descargar más código y herramientas.',
        write: 'Puede escribir en las carpetas en las que puede escribir tu cuenta de usuario.',
        saves: 'Las partidas guardadas que conserva Kelvoranth están aparte y una importación no las toca, pero el propio código del proyecto podría hacerlo.',
      },
    },
    agentAccess: {
      title: '¿Dejar que agentes de IA ayuden con las compilaciones?',
      body: 'Al activar esto, los agentes de IA (por ejemplo, Claude Code u opencode) pueden leer los registros y proyectos de este launcher y, cuando confirmes cada paso, aplicar un parche al código fuente de un proyecto y lanzar su compilación. Un agente puede equivocarse, y su parche se ejecuta en este PC.',
      risks: {
        read: 'Los agentes leen registros y nombres de carpetas. Tu nombre de usuario se elimina de lo que se muestra.',
        scope: 'Los parches solo tocan la carpeta de código fuente del propio proyecto.',
        confirm: 'Cada cambio necesita tu confirmación. No se hace commit ni push de nada.',
        off: 'Puedes desactivarlo en cualquier momento.',
      },
    },
    devMode: {
      title: '¿Activar el modo desarrollador?',
      body: 'El modo desarrollador es para quienes compilan, prueban y depuran proyectos. Cambia cómo se generan y registran las compilaciones, y te permite instalar herramientas de desarrollo y conectar agentes de IA. No hace falta para jugar, y lo que hace puede romper una compilación.',
      risks: {
        builds: 'Las compilaciones de diagnóstico y detalladas son más lentas, ocupan más disco y pueden comportarse de forma distinta a lo que reciben los jugadores.',
        logs: 'Los registros se vuelven mucho más largos. Se eliminan de ellos los nombres y las carpetas, pero lee un registro antes de compartirlo.',
        tools: 'Las herramientas que instalas desde aquí se instalan para toda tu cuenta, con sus propios instaladores.',
        agents: 'Los agentes que conectas actúan en este PC. Pueden equivocarse, y lo que cambien es responsabilidad tuya.',
      },
    },
    agentAutoApprove: {
      title: '¿Aprobar cada paso automáticamente?',
      body: 'El ejecutor de agentes dejará de preguntarte antes de que el agente aplique un parche, recompile, ejecute pruebas o inicie una compilación. Cada paso se ejecuta en cuanto el agente lo pide.',
      risks: {
        unasked: 'El agente puede cambiar el código fuente de un proyecto y ejecutar compilaciones y pruebas sin preguntarte.',
        wrong: 'Puede malinterpretar la tarea y romper una compilación.',
        logged: 'Cada paso se sigue registrando en logs/agent-actions.log y en la transcripción de la ejecución.',
        off: 'Puedes desactivarlo en cualquier momento, y Detener termina una ejecución al instante.',
      },
    },
  },
};
