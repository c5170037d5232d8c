import { describe, expect, it } from 'vitest';
import type { ReceivedInvoice } from '../../core';
import { activationUrlAllowed, amountText, answerStateText, nextAnswer } from './receivedText';

type Request = ReceivedInvoice['request'];
const request = (kind: 'VALIDEE' | 'PAYEE' | 'REFUSEE', state: NonNullable<Request>['state']): Request => ({
  id: 'r',
  kind,
  state,
});

describe('the answer a received invoice may take next', () => {
  it.each([
    ['to look at', 'A_REGARDER', null, 'VALIDEE'],
    ['received before the activation', 'ANCIENNE', null, 'VALIDEE'],
    ['accepted', 'VALIDEE', request('VALIDEE', 'ENVOYEE'), 'PAYEE'],
    ['paid', 'PAYEE', null, null],
    ['refused', 'REFUSEE', null, null],
    ['an answer on its way', 'A_REGARDER', request('VALIDEE', 'EN_ATTENTE'), null],
    ['an uncertain answer', 'A_REGARDER', request('VALIDEE', 'INCERTAINE'), null],
    ['a cancelled answer', 'A_REGARDER', request('REFUSEE', 'ANNULEE'), 'VALIDEE'],
  ] as const)('%s', (_, state, last, expected) => {
    expect(nextAnswer({ state, request: last })).toBe(expected);
  });
});

describe('texts of a received invoice', () => {
  it.each([
    [request('VALIDEE', 'EN_ATTENTE'), 'Envoi en cours…'],
    [
      request('PAYEE', 'INCERTAINE'),
      "Envoi à vérifier : Pelmar ne sait pas encore si « Je l'ai payée » est bien parti. Actualisez dans quelques minutes.",
    ],
    [
      request('REFUSEE', 'REFUSEE_PAR_PLATEFORME'),
      "Pas envoyé : la plateforme officielle n'a pas accepté le refus. Réessayez.",
    ],
    [request('VALIDEE', 'ENVOYEE'), null],
    [request('VALIDEE', 'ANNULEE'), null],
    [null, null],
  ])('answer state %#', (last, text) => {
    expect(answerStateText(last)).toBe(text);
  });

  it.each([
    [null, false, 'Montants à vérifier'],
    [null, true, 'Montants à vérifier'],
    [123456, true, '1 234,56 € (montants à vérifier)'],
    [-12000, false, '-120,00 €'],
  ])('amount %#', (totalTtcCents, amountsToCheck, text) => {
    expect(amountText({ totalTtcCents, amountsToCheck }).replace(/\s/g, ' ')).toBe(text);
  });
});

describe('where the activation page may open', () => {
  it.each([
    ['https://plateforme.example/activation/abc', true],
    ['http://127.0.0.1:8787/plateforme/activation/abc', true],
    ['http://127.0.0.1:9999/plateforme/activation/abc', false],
    ['http://plateforme.example/activation', false],
    ['javascript:alert(1)', false],
    ['pas une adresse', false],
  ])('%s', (url, allowed) => {
    expect(activationUrlAllowed(url, 'http://127.0.0.1:8787')).toBe(allowed);
  });
});
