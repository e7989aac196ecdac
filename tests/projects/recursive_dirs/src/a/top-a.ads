package Top.A is
end Top.A;
