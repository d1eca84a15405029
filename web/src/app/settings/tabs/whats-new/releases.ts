// The release log kept inside the page, in French; the English texts come from the overlay
// module, loaded only when the page speaks English.

export type NoteKind = 'new' | 'better' | 'fixed';

export interface ReleaseNote {
  kind: NoteKind;
  text: string;
  how?: string;
}

export interface Release {
  version: string;
  date: string;
  title: string;
  notes: ReleaseNote[];
  cover?: string;
  still?: string;
}

export const RELEASES: readonly Release[] = [
  {
    version: '1.1.1',
    date: '2026-11-12',
    title: 'Pendro sur Linux',
    notes: [
      {
        kind: 'new',
        text: 'Le chrono vit dans la zone de notification : un lot à la fois, en pause ou arrêté depuis le menu ou la fenêtre.',
        how: 'Clique l’icône de Pendro, choisis une tâche parent et une sous-tâche, puis « Lancer ».',
      },
      {
        kind: 'new',
        text: 'Super+K puis une touche arrête, met en pause ou relance le dernier lot depuis n’importe quelle application.',
        how: 'Active « Raccourcis globaux » dans Réglages › Raccourcis, puis essaie Super+K suivi de P.',
      },
      {
        kind: 'new',
        text: 'La journée se clôture et donne un résumé prêt à coller, arrondi si tu le souhaites.',
        how: 'Réglages › Journée, puis « Clôturer la journée » et « Copier ».',
      },
      {
        kind: 'new',
        text: 'La semaine et les statistiques montrent ton temps par jour, par projet et par tâche, avec un export CSV ou JSON.',
        how: 'Ouvre les onglets Semaine et Stats des Réglages.',
      },
      {
        kind: 'new',
        text: 'Les projets regroupent leurs tâches, leur objectif et les dossiers où l’assistant travaille pour eux.',
        how: 'Réglages › Projets, puis « Nouveau projet ».',
      },
      {
        kind: 'new',
        text: 'Claude Code et Claude Desktop peuvent lancer et arrêter tes lots par le programme pendro.',
        how: 'Réglages › Intégrations : active l’intégration IA puis installe les hooks.',
      },
      {
        kind: 'new',
        text: 'Les rappels préviennent d’une journée à clôturer, d’un lot oublié, d’une minuterie finie ou d’une absence devant l’écran.',
      },
      {
        kind: 'new',
        text: 'Les mises à jour signées s’installent en un clic, et Pendro se relance de lui-même.',
      },
    ],
  },
  {
    version: '1.1.0',
    date: '2026-11-11',
    title: 'Projets et assistant',
    notes: [
      {
        kind: 'new',
        text: 'Les projets : chacun garde ses tâches parents, ses sous-tâches, son objectif du jour et ses dossiers.',
        how: 'Réglages › Projets, puis « Nouveau projet ».',
      },
      {
        kind: 'new',
        text: 'Au premier lancement du jour, Pendro demande sur quel projet tu travailles.',
        how: 'Réglages › Général : active « Demander le projet au démarrage ».',
      },
      {
        kind: 'new',
        text: 'Claude Code lance et arrête tes lots de lui-même quand il travaille dans un dossier lié à un projet.',
        how: 'Réglages › Intégrations : active l’intégration IA, puis installe les hooks.',
      },
      {
        kind: 'new',
        text: 'Une extension pour Claude Desktop lui permet de lire ton chrono et de lancer un lot.',
        how: 'Réglages › Intégrations, puis « Télécharger l’extension ».',
      },
      {
        kind: 'new',
        text: 'Les rappels : une journée à clôturer, un lot oublié, une absence devant l’écran.',
        how: 'Réglages › Général, sections Journée et Absence.',
      },
      {
        kind: 'new',
        text: 'Un problème, une idée ? Tu nous l’envoies sans quitter Pendro.',
        how: 'Réglages › À propos, puis « Signaler ».',
      },
      {
        kind: 'better',
        text: 'Les statistiques s’exportent en CSV ou en JSON, aux heures exactes.',
        how: 'Réglages › Stats, choisis une période, puis « CSV » ou « JSON ».',
      },
      {
        kind: 'fixed',
        text: 'Un lot qui tourne encore à minuit continue sur la nouvelle journée au lieu de disparaître de la liste.',
        how: 'Laisse un lot tourner passé minuit, puis ouvre Réglages › Journée.',
      },
      {
        kind: 'fixed',
        text: 'Annuler défait aussi la dernière pause ajoutée à la journée.',
        how: 'Réglages › Journée : ajoute une pause, puis Ctrl+Z.',
      },
      {
        kind: 'fixed',
        text: 'Le dimanche soir, l’onglet Semaine ne saute plus à la semaine suivante.',
        how: 'Ouvre Réglages › Semaine un dimanche soir : la semaine affichée est la tienne.',
      },
      {
        kind: 'fixed',
        text: 'Quand la base est occupée, le formulaire garde ce que tu as saisi et « Réessayer » reprend là où tu en étais.',
        how: 'Si le message « base occupée » s’affiche, clique « Réessayer ».',
      },
    ],
  },
  {
    version: '1.0.0',
    date: '2026-11-01',
    title: 'Pendro 1.0',
    notes: [
      {
        kind: 'new',
        text: 'La clôture de la journée donne un résumé prêt à coller, ligne par ligne, avec le total et les pauses.',
        how: 'Réglages › Journée, puis « Clôturer la journée ».',
      },
      {
        kind: 'new',
        text: 'L’onglet Semaine montre ton temps jour par jour et ce qu’il reste à saisir.',
        how: 'Réglages › Semaine ; clique un jour du graphique pour le voir seul.',
      },
      {
        kind: 'new',
        text: 'Les statistiques : total, moyenne, heures par semaine, tâches les plus longues et ton rythme.',
        how: 'Réglages › Stats, puis choisis une période.',
      },
      {
        kind: 'new',
        text: 'La minuterie : un lot peut s’arrêter à l’heure dite, et Pendro sonne à la fin.',
        how: 'Avant de lancer, choisis une fin ou « dans 1 h ».',
      },
      {
        kind: 'new',
        text: 'Les raccourcis du clavier : Ctrl+Entrée lance, Ctrl+S arrête, Ctrl+, ouvre les réglages.',
        how: 'Réglages › Raccourcis les liste tous.',
      },
      {
        kind: 'new',
        text: 'Les tâches parents s’épinglent, prennent un libellé et une couleur dans leur propre onglet.',
        how: 'Réglages › Tâches parents, puis « Épingler ».',
      },
      {
        kind: 'new',
        text: 'Les absences : congés et récupération comptent dans l’objectif, les jours fériés aussi.',
        how: 'Réglages › Journée, puis « Poser un congé ».',
      },
      {
        kind: 'better',
        text: 'Tes derniers lots se relancent en un clic depuis le haut du formulaire.',
        how: 'Ouvre Pendro sans lot en cours : la liste « Reprendre » est en haut.',
      },
      {
        kind: 'better',
        text: 'Les durées s’écrivent partout en heures et minutes, dans la même police à chasse fixe.',
      },
    ],
  },
  {
    version: '0.2.0',
    date: '2026-10-24',
    title: 'Mises à jour et pauses',
    notes: [
      {
        kind: 'new',
        text: 'Pendro se met à jour : une nouvelle version signée s’annonce dans la fenêtre et s’installe en un clic.',
        how: 'Réglages › Mises à jour, puis « Vérifier ».',
      },
      {
        kind: 'new',
        text: 'L’onglet Journée liste tes entrées du jour : ajoute-en une, corrige une heure ou retire-la.',
        how: 'Réglages › Journée, puis « Ajouter une entrée oubliée » ou clique une entrée.',
      },
      {
        kind: 'new',
        text: 'La pause met un lot de côté sans l’arrêter ; « Reprendre » repart sur le même lot.',
        how: 'Pendant un lot, clique « Pause », puis « Reprendre ».',
      },
    ],
  },
  {
    version: '0.1.0',
    date: '2026-10-23',
    title: 'Premier chrono',
    notes: [
      {
        kind: 'new',
        text: 'Un chrono toujours à portée de clic : lance un lot sur une tâche parent et une sous-tâche, arrête-le quand tu as fini.',
        how: 'Clique l’icône de Pendro, saisis l’ID de la tâche parent, puis « Lancer ».',
      },
    ],
  },
];
