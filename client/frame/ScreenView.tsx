// Renders the current screen record. Screens not built yet share one placeholder.
import { BusyPage } from './BusyPage';
import { useFrame } from './FrameContext';
import { Placeholder } from './Placeholder';
import { SignInScreen } from './signin/SignInScreen';
import { SignUpScreen } from './signin/SignUpScreen';
import { PairingScreen } from './signin/PairingScreen';
import { HomeScreen } from './home/HomeScreen';
import { TeamScreen } from './team/TeamScreen';
import { FieldStart } from './FieldStart';
import { SignOutScreen } from './SignOutScreen';
import { SettingsScreen } from './SettingsScreen';
import { JourneyScreen } from '../setup';
import { ActionsScreen } from './actions/ActionsScreen';
import { VerifyScreen } from './actions/VerifyScreen';
import { AdjustScreen } from './actions/AdjustScreen';
import { backOf } from './backTargets';
import { ClientFormScreen, ClientScreen, ClientsScreen } from '../sales/clients';
import { CatalogScreen, HistoryScreen, ItemFormScreen, StockEntryScreen, TakeOverScreen } from '../sales/catalog';
import { QuoteCheckScreen, QuoteEditorScreen, QuotesScreen } from '../sales/quotes';
import { QuoteSendScreen, SignedQuoteScreen } from '../sales/quotes/signed';
import { InvoiceSettingsScreen, QuoteSettingsScreen } from '../sales/settings';
import { isStillToBuild } from './stillToBuild';

/** Screens that show the busy page until the user's device session is open. */
const NEED_SESSION = new Set(['devis', 'devis-brouillon', 'terrain-mission']);

export function ScreenView() {
  const { frame, state } = useFrame();
  const screen = state.nav.screen;
  if (NEED_SESSION.has(screen.name) && !state.session) return <BusyPage />;
  if (isStillToBuild(screen.name)) {
    const back = backOf(screen);
    const onBack = back === null ? undefined : back === 'home' ? () => void frame.loadHome() : () => frame.go(back);
    return <Placeholder name={screen.name} onBack={onBack} />;
  }
  switch (screen.name) {
    case 'chargement':
      return <BusyPage />;
    case 'connexion':
      return <SignInScreen screen={screen} />;
    case 'inscription':
      return <SignUpScreen />;
    case 'code-acces':
      return <PairingScreen />;
    case 'accueil':
      return <HomeScreen screen={screen} />;
    case 'equipe':
      return <TeamScreen />;
    case 'terrain':
      return <FieldStart screen={screen} />;
    case 'deconnexion':
      return <SignOutScreen screen={screen} />;
    case 'reglages':
      return <SettingsScreen />;
    case 'parcours':
      return <JourneyScreen key={`${screen.only ?? ''}`} screen={screen} />;
    case 'actions':
      return <ActionsScreen />;
    case 'verifier':
      return <VerifyScreen key={screen.id} screen={screen} />;
    case 'ajuster':
      return <AdjustScreen screen={screen} />;
    case 'clients':
      return <ClientsScreen key={String(screen.archived)} archived={screen.archived} />;
    case 'client':
      return <ClientScreen key={screen.id} id={screen.id} />;
    case 'client-nouveau':
      return <ClientFormScreen record={null} />;
    case 'client-fiche':
      return <ClientFormScreen record={screen.client} back={screen.back} />;
    case 'catalogue':
      return <CatalogScreen />;
    case 'fiche':
      return <ItemFormScreen key={String((screen.item as { id?: unknown } | undefined)?.id ?? 'new')} record={screen.item ?? null} />;
    case 'saisie':
      return <StockEntryScreen record={screen.item} mode={screen.mode} />;
    case 'historique':
      return <HistoryScreen record={screen.item} />;
    case 'reprendre':
      return <TakeOverScreen />;
    case 'devis':
      return <QuotesScreen />;
    case 'devis-brouillon':
      return <QuoteEditorScreen key={editorKey(screen.quote, screen.local)} quote={screen.quote} local={screen.local} />;
    case 'devis-apercu':
      return <QuoteCheckScreen key={screen.id} id={screen.id} />;
    case 'devis-signe':
      return <SignedQuoteScreen key={String(screen.quote.id)} record={screen.quote} result={screen.result} />;
    case 'devis-envoi':
      return <QuoteSendScreen key={String(screen.quote.id)} quote={screen.quote} initial={screen.initial} />;
    case 'reglages-devis':
      return <QuoteSettingsScreen back={screen.back ?? { name: 'devis' }} />;
    case 'reglages-factures':
      return <InvoiceSettingsScreen back={screen.back} />;
    default:
      return <Placeholder name={screen.name} />;
  }
}

/** One editor per draft: opening another draft mounts a fresh editor with its own saving. */
function editorKey(quote: { readonly [field: string]: unknown } | null, local: { readonly [field: string]: unknown } | null): string {
  return String(local?.localDraftId ?? quote?.id ?? 'nouveau');
}
