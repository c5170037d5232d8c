// The team answers are core contracts; the team screen takes them from here.
export { accessCodeSchema, teamMemberSchema, teamSchema, type AccessCode, type TeamMember } from '../../core';
