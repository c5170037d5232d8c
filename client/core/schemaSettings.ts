// Zod compiles its object parsers with `new Function` where the page allows it, and finds out by
// trying: the host's content policy refuses eval, and even that refused probe is a breach of the
// policy. Zod reads this setting as each schema is made, so the page imports this module first.
import { z } from 'zod';

z.config({ jitless: true });
