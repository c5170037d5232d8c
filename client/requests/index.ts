// Client requests: the inbox with its forwarding address and request link, and the replies.
export { requestsArea } from './area';
