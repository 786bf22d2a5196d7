// The cloud section of the projects page as drawn: the signed-out prompt, or the user's name and avatar with
// the profile's projects as cards.

export const CLOUD_SECTION = { '$if showCloud': [{ 'lmcr-view class=cloud g=sm data-testid=cloud-section': [
  { 'lmcr-view d=h wrap av=c g=sm': [
    { 'lmcr-text s=h4': 'Cloud Projects' },
    { 'lmcr-view w=1fg': [] },
    { '$if loggedIn': [
      { 'lmcr-button#createCloud v=se data-testid=create-cloud-project': 'Create Cloud Project' },
      { 'lmcr-view#userBox d=h av=c g=sm cur=pointer data-testid=cloud-user': [
        { 'lmcr-image :src=${userAvatar} wh=32 br=f of=cov': [] },
        { 'lmcr-text s=sm class=userName': '${userName}' },
      ] },
    ], '$else': [{ 'lmcr-button#login v=pr data-testid=cloud-login': 'Login' }] },
  ] },
  { 'lmcr-text s=sm c=mu': 'Cloud projects are the projects stored in your Velmora account.' },
  { '$if loggedIn': [{ '$if cloudEmpty': [
    { 'lmcr-text s=md': 'No cloud projects yet' }, { 'lmcr-text s=sm c=mu': 'Create your first cloud project.' },
  ], '$else': [{ 'lmcr-view class=grid': [{ '$for project in cloudCards': [
    { 'lmcr-view class=cloudCard g=xs p=md bw=xs bc=bo br=lg data-index=${project.index} data-testid=cloud-project-card': [
      { 'lmcr-view d=h av=c g=sm': [
        { 'lmcr-text s=md class=cardName w=1fg': '${project.name}' },
        { 'lmcr-text s=xs c=mu class=cardRole': '${project.role}' },
      ] },
      { 'lmcr-text s=sm c=mu': '${project.description}' },
      { 'lmcr-text s=xs c=mu class=cardMeta': '${project.meta}' },
    ] },
  ] }] }] }], '$else': [
    { 'lmcr-text s=md': 'Login to see your cloud projects' },
    { 'lmcr-text s=sm c=mu': 'Authenticate to load projects from your Velmora account.' },
  ] },
] }] };

export const CLOUD_REFS = {
  login: { eventListeners: { click: { handler: 'handleLoginClick' } } },
  createCloud: { eventListeners: { click: { handler: 'handleCreateCloudClick' } } },
  userBox: { eventListeners: { click: { handler: 'handleUserMenuClick' } } },
  '.cloudCard': { eventListeners: { contextmenu: { handler: 'handleCloudCardMenu', preventDefault: true } } },
};

const members = (count) => (count === 1 ? '1 member' : `${count} members`);

/** The cards' view: the counts and dates in one line under the description. */
export function cloudCardsView(cloudProjects) {
  return cloudProjects.map((project, index) => ({
    index,
    name: String(project.name),
    role: String(project.role),
    description: String(project.description ?? ''),
    meta: [members(project.memberCount), project.updated && `Updated ${project.updated}`, project.created && `Created ${project.created}`]
      .filter(Boolean).join(' · '),
  }));
}
