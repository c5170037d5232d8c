// Signed quotes: the signed quote screen with its answers, and the e-mail to the client.
export { SignedQuoteScreen } from './SignedQuoteScreen';
export { QuoteSendScreen } from './QuoteSendScreen';
export { acceptanceId } from './scheduleAcceptance';
