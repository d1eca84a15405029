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
        text: 'Le chrono vit dans la zone de notification : un lot à la fois, en pause ou arrêté depuis le menu ou la fenêtre.',
        how: 'Clique l’icône de Pendro, choisis une tâche parent et une sous-tâche, puis « Lancer ».',
      },
      {
        kind: 'new',
        text: 'Super+K puis une touche arrête, met en pause ou relance le dernier lot depuis n’importe quelle application.',
        how: 'Active « Raccourcis globaux » dans Réglages › Raccourcis, puis essaie Super+K suivi de P.',
      },
      {
        kind: 'new',
        text: 'La journée se clôture et donne un résumé prêt à coller, arrondi si tu le souhaites.',
        how: 'Réglages › Journée, puis « Clôturer la journée » et « Copier ».',
      },
      {
        kind: 'new',
        text: 'La semaine et les statistiques montrent ton temps par jour, par projet et par tâche, avec un export CSV ou JSON.',
        how: 'Ouvre les onglets Semaine et Stats des Réglages.',
      },
      {
        kind: 'new',
        text: 'Les projets regroupent leurs tâches, leur objectif et les dossiers où l’assistant travaille pour eux.',
        how: 'Réglages › Projets, puis « Nouveau projet ».',
      },
      {
        kind: 'new',
        text: 'Claude Code et Claude Desktop peuvent lancer et arrêter tes lots par le programme pendro.',
        how: 'Réglages › Intégrations : active l’intégration IA puis installe les hooks.',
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
];
