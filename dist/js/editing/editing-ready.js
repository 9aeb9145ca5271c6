// Until the page's start-up wiring calls it, the editing side starts itself once the frame exists.
document.addEventListener('DOMContentLoaded', initEditing);
