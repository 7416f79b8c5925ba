// "Assign to someone": the user, their Velto, or a connected contact.
import { UserPlus } from "lucide-react";
import { useConnectedContacts } from "../people/contactHooks";
import { contactName } from "../people/contactText";
import { Button, DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger } from "../ui";
import { toastDone } from "./taskToasts";
import { may } from "./taskText";
import type { Task } from "./types";
import type { TaskActions } from "./useTaskActions";

export function AssignMenu({ task, actions }: { task: Task; actions: TaskActions }) {
  const connected = useConnectedContacts();
  const people = (connected.data ?? []).filter((contact) => contact.velto_user_id);
  const mine = (task.assignee ?? task.creator)?.is_you === true;
  if (!may(task, "assign") && !may(task, "take_back") && !may(task, "assign_to_velto")) return null;
  return (
    <DropdownMenu>
      <DropdownMenuTrigger asChild>
        <Button variant="outline" size="sm" icon={<UserPlus aria-hidden="true" />}>
          Assign to someone
        </Button>
      </DropdownMenuTrigger>
      <DropdownMenuContent align="start">
        {may(task, "take_back") && !mine && (
          <DropdownMenuItem onSelect={async () => (await actions.run(task, "take_back")) && toastDone("Assigned to you")}>Assign to myself</DropdownMenuItem>
        )}
        {may(task, "assign_to_velto") && (
          <DropdownMenuItem onSelect={async () => (await actions.run(task, "assign_to_velto")) && toastDone("Assigned to your Velto")}>My Velto</DropdownMenuItem>
        )}
        {may(task, "assign") && people.length > 0 && <DropdownMenuSeparator />}
        {may(task, "assign") &&
          people.map((contact) => (
            <DropdownMenuItem
              key={contact.id}
              onSelect={async () => (await actions.run(task, "assign", { user: contact.velto_user_id })) && toastDone(`Assigned to ${contactName(contact)}`)}
            >
              {contactName(contact)}
            </DropdownMenuItem>
          ))}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}
