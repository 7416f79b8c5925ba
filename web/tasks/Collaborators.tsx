// Who else is on a task: "Collaborators: {names}", adding a connected contact and removing one.
import { X } from "lucide-react";
import { useConnectedContacts } from "../people/contactHooks";
import { contactName } from "../people/contactText";
import { Button, DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger, IconButton } from "../ui";
import { may, personName } from "./taskText";
import type { Task } from "./types";
import type { TaskActions } from "./useTaskActions";

export function Collaborators({ task, actions }: { task: Task; actions: TaskActions }) {
  const connected = useConnectedContacts();
  const on = task.collaborators ?? [];
  const canChange = may(task, "manage_collaborators");
  const addable = (connected.data ?? []).filter((contact) => contact.velto_user_id && !on.some((person) => person.id === contact.velto_user_id));
  if (on.length === 0 && !canChange) return null;
  return (
    <div className="flex flex-wrap items-center gap-1 text-sm text-muted-foreground">
      {on.length > 0 && <span>Collaborators: {on.map(personName).join(", ")}</span>}
      {canChange &&
        on.map((person) => (
          <IconButton
            key={person.id ?? personName(person)}
            label={`Remove ${personName(person)} as a collaborator`}
            icon={<X aria-hidden="true" />}
            size="sm"
            variant="ghost"
            onClick={() => void actions.run(task, "manage_collaborators", { change: "remove", person: person.id })}
          />
        ))}
      {canChange && addable.length > 0 && (
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button variant="ghost" size="sm">
              Add collaborators
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="start">
            {addable.map((contact) => (
              <DropdownMenuItem key={contact.id} onSelect={() => void actions.run(task, "manage_collaborators", { user: contact.velto_user_id })}>
                {contactName(contact)}
              </DropdownMenuItem>
            ))}
          </DropdownMenuContent>
        </DropdownMenu>
      )}
    </div>
  );
}
